/*
 * Checks how Zere_System is written to and read from its block of a save file. SaveBlock and
 * LoadBlock run Save and Load on a private SaveBuffer, while WriteSystemBlock builds the expected
 * bytes of a chosen save version on its own, so the writer and the reader are each held against a
 * separate source. On that base the tests cover byte offsets, older versions, text conversion, cut
 * or corrupted blocks, and what saving or loading does beyond copying fields. The fixture fixes
 * the screen settings and database list sizes and puts the interface language back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "authoring/system_block_writer.h"
#include "files/save_buffer.h"
#include "files/saved_text_upgrade.h"
#include "messages/translate.h"
#include "platform/graphics/recording.h"
#include "screen_settings.h"
#include "support/fresh_game.h"
#include "system_fixtures.h"

namespace {

using test::DistinctSystemRecord;
using test::ScopedSystemDatabase;
using test::WriteSystemBlock;

// Two four-byte values, a float and an int, fill bytes 18 to 25, so reading resumes at 26.
constexpr int kDrawRatioOffset = 18;  // drawRatio and frameSkipMode: written, never read back
constexpr int kUnreadEnd = 26;

// Save runs twice on one buffer, first to measure and then to write, so any field handled in one
// pass alone shows up as a difference in position. The bytes are copied out because the buffer
// ends with this function.
std::vector<uint8_t> SaveBlock(const Zere_System& s) {
  SaveBuffer b;
  b.BeginMeasure();
  s.Save(b);
  const int32_t measured = b.position;
  b.BeginWrite();
  s.Save(b);
  EXPECT_EQ(b.position, measured) << "the measure pass must advance exactly as far as the write pass";
  return std::vector<uint8_t>(b.data, b.data + b.position);
}

// The version and the text encoding are set by hand since the block alone does not carry them
// here. A caller that expects a failure passes `overrun` to learn whether the reader ran past the
// end.
bool LoadBlock(Zere_System& s, std::vector<uint8_t> bytes, int version, bool utf8 = true, bool* overrun = nullptr) {
  SaveBuffer b;
  b.BeginRead(std::move(bytes));
  b.saveVersion = int16_t(version);
  b.textIsUtf8 = utf8 ? 1 : 0;
  const bool ok = s.Load(b);
  if (overrun) *overrun = b.overrun;
  return ok;
}

// Blanks the two values that Load skips, so that blocks from a source and from its reader can be
// compared byte by byte. The block must be at least 26 bytes long.
std::vector<uint8_t> WithoutUnreadWords(std::vector<uint8_t> bytes) {
  std::fill(bytes.begin() + kDrawRatioOffset, bytes.begin() + kUnreadEnd, 0);
  return bytes;
}

// Restores the interface language that loading a saved language override changes.
class LanguageGuard {
 public:
  ~LanguageGuard() { gLanguage = saved_; }

 private:
  // Taken when the guard is constructed, which for the fixture is before the test body runs.
  int32_t saved_ = gLanguage;
};

class ZereSystemSaveTest : public test::FreshGameTest {
 protected:
  test::ScopedScreenSettings screen_{{}};
  // Save compares the sound ids with the sizes of these lists, so they have to be fixed for the
  // saved bytes to be predictable.
  ScopedSystemDatabase database_{{50, 20, 30}};
  LanguageGuard language_;
};

TEST_F(ZereSystemSaveTest, CurrentLayoutMatchesTheHandMadeBlockAndRoundTripsByteExact) {
  const Zere_System source = DistinctSystemRecord();
  const std::vector<uint8_t> saved = SaveBlock(source);
  EXPECT_EQ(saved, WriteSystemBlock(source, SAVE_VERSION)) << "the writer must produce the version-142 layout";

  Zere_System reader;
  // These three fields get values of the reader's own, which must survive the load: two are
  // skipped in the block and the third is not in it.
  reader.drawRatio = 0.25f;
  reader.frameSkipMode = 2;
  reader.lastSaveSlot = 77;
  ASSERT_TRUE(LoadBlock(reader, saved, SAVE_VERSION));
  EXPECT_EQ(WithoutUnreadWords(SaveBlock(reader)), WithoutUnreadWords(saved));
  EXPECT_EQ(reader.drawRatio, 0.25f) << "drawRatio is skipped by the reader";
  EXPECT_EQ(reader.frameSkipMode, 2) << "frameSkipMode is skipped by the reader";
  EXPECT_EQ(reader.lastSaveSlot, 77) << "memory fields are not in the block";
  EXPECT_EQ(reader.valueList, source.valueList);
  EXPECT_EQ(reader.fontNames, source.fontNames);

  // Load without an argument reads gSaveBuffer, so the shared buffer is filled just as LoadBlock
  // fills its private one, and released afterwards.
  gSaveBuffer.BeginRead(saved);
  gSaveBuffer.saveVersion = SAVE_VERSION;
  Zere_System viaShared;
  EXPECT_TRUE(viaShared.Load()) << "the shared buffer is the default";
  EXPECT_EQ(viaShared.savedString4, source.savedString4);
  gSaveBuffer.Release();
}

TEST_F(ZereSystemSaveTest, FixedOffsetsAndEmptyStrings) {
  Zere_System s;
  s.bgmId = 12;
  s.toneCurrent = {-5, 6, 7};
  s.messageFontSize = 0x11223344;
  s.moveDuringEvents = 9;
  s.choiceWindowFlag = 3;
  s.characterShiftSetting = -2;
  const std::vector<uint8_t> b = SaveBlock(s);
  // Copies the bytes out because offsets such as 183 are not aligned for a direct 32-bit read.
  const auto i32 = [&](size_t at) {
    int32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
  };
  const auto i16 = [&](size_t at) { return int16_t(b[at] | b[at + 1] << 8); };
  EXPECT_EQ(i32(10), 12);
  EXPECT_EQ(i16(62), -5);
  EXPECT_EQ(i16(66), 7);
  EXPECT_EQ(i32(94), 0x11223344);
  EXPECT_EQ(b[130], 9);
  EXPECT_EQ(b[161], 3);
  EXPECT_EQ(i32(162), -2);
  // The string list is empty in this record, so its count is followed at once by the count of
  // valueList, four bytes on.
  EXPECT_EQ(i32(183), 0) << "stringList count";
  EXPECT_EQ(i32(187), 5) << "valueList count";
  // Five values, five ints, six key slots and the follower setting come before systemString1.
  const size_t string1 = 187 + 4 + 20 + 20 + 24 + 2;
  // Six bytes span two neighbouring empty strings of three bytes each: a 16-bit count with the low
  // byte first, then the terminating 0, which the count includes.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + long(string1), b.begin() + long(string1) + 6),
            (std::vector<uint8_t>{1, 0, 0, 1, 0, 0}))
      << "an empty string is the count 1 and one 0 byte";
}

// Loading a block of each version restores exactly the fields that version holds: the current layout of
// the loaded record agrees with the source up to the end of that version's items and with the untouched
// reader after it.
TEST_F(ZereSystemSaveTest, EachVersionRestoresItsFieldsAndLeavesTheRest) {
  const Zere_System source = DistinctSystemRecord();
  const Zere_System fresh;
  for (int version : {96, 97, 98, 100, 101, 102, 103, 104, 106, 108, 109, 110, 119, 120, 121, 122, 124, 126, 128,
                      129, 130, 131, 132, 134, 136, 137, 138, 141, 142}) {
    Zere_System reader;
    ASSERT_TRUE(LoadBlock(reader, WriteSystemBlock(source, version), version)) << "version " << version;
    const int layoutVersion = version == 96 ? 97 : version;  // the same items without the old padding
    // An older block holds the leading part of the current layout, so its length is also the
    // offset in a current block where the restored fields end.
    const size_t read = WriteSystemBlock(source, layoutVersion).size();
    // The same end point has to be measured again for the fresh record, because its strings and
    // lists have other lengths than the source's.
    const size_t freshRead = WriteSystemBlock(fresh, layoutVersion).size();
    const std::vector<uint8_t> loaded = WithoutUnreadWords(SaveBlock(reader));
    const std::vector<uint8_t> expectedHead = WithoutUnreadWords(SaveBlock(source));
    const std::vector<uint8_t> expectedTail = SaveBlock(fresh);
    // Guards the iterator arithmetic below, which would step outside `loaded` if it were shorter.
    ASSERT_GE(loaded.size(), read);
    EXPECT_TRUE(std::equal(expectedHead.begin(), expectedHead.begin() + long(read), loaded.begin()))
        << "version " << version << ": the fields it holds must come back";
    // With both ends given, std::equal also fails when the two tails differ in length.
    EXPECT_TRUE(std::equal(expectedTail.begin() + long(freshRead), expectedTail.end(), loaded.begin() + long(read),
                           loaded.end()))
        << "version " << version << ": later fields must keep the reader's values";
  }
}

// Stands in for the real text upgrade and leaves a visible mark: "x" becomes "U[x]".
std::string MarkUpgraded(const std::string& text) { return "U[" + text + "]"; }

TEST_F(ZereSystemSaveTest, Version120CodePageStringsAreConvertedAndTheFiveCompiledTextsUpgraded) {
  const Zere_System source = DistinctSystemRecord("\x82\xA0");  // "あ" in the Japanese code page
  const SavedTextUpgrade savedHook = gSavedTextUpgrade;
  gSavedTextUpgrade = &MarkUpgraded;
  Zere_System old, current;
  const bool oldOk = LoadBlock(old, WriteSystemBlock(source, 120), 120, false);
  const bool currentOk = LoadBlock(current, WriteSystemBlock(source, 142), 142, false);
  // The hook is put back before the ASSERT lines, since a failing ASSERT returns at once and would
  // leave the marker in place for later tests.
  gSavedTextUpgrade = savedHook;
  ASSERT_TRUE(oldOk);
  ASSERT_TRUE(currentOk);
  const struct {
    const char* name;
    const std::string& value;
    int index;
    bool upgraded;
  } cases[] = {{"systemString1", old.systemString1, 0, false}, {"systemString2", old.systemString2, 1, false},
               {"bgmFileName", old.bgmFileName, 2, false},     {"bgsFileName", old.bgsFileName, 3, false},
               {"panoramaFile", old.panoramaFile, 4, true},    {"fogFile", old.fogFile, 5, true},
               {"savedString1", old.savedString1, 6, true},    {"savedString2", old.savedString2, 7, true},
               {"savedString3", old.savedString3, 8, true}};
  // The index picks the source text, so index 0 expects "あ-s0" unmarked and index 4 expects
  // "U[あ-s4]".
  for (const auto& c : cases) {
    const std::string converted = "あ-s" + std::to_string(c.index);
    EXPECT_EQ(c.value, c.upgraded ? MarkUpgraded(converted) : converted) << c.name;
  }
  EXPECT_EQ(old.stringList[0], "あ-list0");
  EXPECT_EQ(current.panoramaFile, "あ-s4") << "saves of version 125 and later are not upgraded";
  EXPECT_EQ(current.fontNames[5], "あ-font5");
}

TEST_F(ZereSystemSaveTest, EveryTruncationPointSetsTheOverrunFlag) {
  const Zere_System source = DistinctSystemRecord();
  for (int version : {96, 100, 120, 142}) {
    const std::vector<uint8_t> block = WriteSystemBlock(source, version);
    // The cuts run from an empty block to one that lacks just its last byte, so each field
    // boundary and each point inside a field is tried.
    for (size_t cut = 0; cut < block.size(); ++cut) {
      Zere_System reader;
      bool overrun = false;
      const bool ok = LoadBlock(reader, std::vector<uint8_t>(block.begin(), block.begin() + long(cut)), version, true,
                                &overrun);
      ASSERT_FALSE(ok) << "version " << version << " cut at " << cut;
      ASSERT_TRUE(overrun) << "version " << version << " cut at " << cut;
    }
    // The uncut block must load, or the failures above could come from something other than the
    // missing bytes.
    Zere_System reader;
    EXPECT_TRUE(LoadBlock(reader, block, version)) << "version " << version << " whole";
  }
}

TEST_F(ZereSystemSaveTest, ListCountsAreCheckedBeforeTheListGrows) {
  const Zere_System source = DistinctSystemRecord();
  const std::vector<uint8_t> block = WriteSystemBlock(source, SAVE_VERSION);
  const size_t stringCount = 183;
  // The strings of the lists are "txt-list0", "", "txt-list2" and "txt-font0", "", "txt-font2", "", "",
  // "txt-font5": 14 bytes each as str32 with text, 5 when empty.
  const size_t valueCount = stringCount + 4 + 14 + 5 + 14;
  // Counted from the end, as the font list lies near it: 276 bytes follow the list, its strings
  // take 57 (three of 14 and three of 5), and the count itself takes 4.
  const size_t fontCount = block.size() - 4 - 272 - (3 * 14 + 3 * 5) - 4;
  // An empty string still takes 5 bytes, so the "just too many" row asks for one more than the
  // remaining bytes could hold: 100 bytes left would give 21. The count 0x40000000 times four
  // bytes is 2 to the power 32, which becomes 0 in 32-bit arithmetic, so a size check done in that
  // width would let it through.
  struct Case {
    const char* name;
    size_t offset;
    int32_t savedCount, count;
  } cases[] = {
      {"stringList negative", stringCount, 3, -1},
      {"stringList beyond the file", stringCount, 3, 0x7FFFFFFF},
      {"stringList just too many", stringCount, 3, int32_t((block.size() - stringCount - 4) / 5 + 1)},
      {"valueList negative", valueCount, 7, -2},
      {"valueList beyond the file", valueCount, 7, 0x40000000},
      {"fontNames negative", fontCount, 6, -1},
      {"fontNames beyond the file", fontCount, 6, 1000000},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = block;
    int32_t check;
    std::memcpy(&check, &bytes[c.offset], 4);
    ASSERT_EQ(check, c.savedCount) << c.name << ": the offset must point at the list's count";
    std::memcpy(&bytes[c.offset], &c.count, 4);
    Zere_System reader;
    bool overrun = false;
    EXPECT_FALSE(LoadBlock(reader, bytes, SAVE_VERSION, true, &overrun)) << c.name;
    EXPECT_TRUE(overrun) << c.name;
    // The limits are the true saved counts, so lists read before the bad count may have been
    // filled normally.
    EXPECT_TRUE(reader.stringList.size() <= 3 && reader.valueList.size() <= 7 && reader.fontNames.size() <= 6)
        << c.name << ": a list must not grow to an unchecked count";
  }
  // Ten entries meet a saved count of seven: the first seven are overwritten and the last three
  // nines stay.
  Zere_System longer;
  longer.valueList = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  ASSERT_TRUE(LoadBlock(longer, block, SAVE_VERSION));
  EXPECT_EQ(longer.valueList, (std::vector<int32_t>{1, -2, 3, -4, 5, -6, 7, 9, 9, 9}))
      << "a list never shrinks: entries past the saved count keep their values";
}

// An id is replaced by -3 once it reaches the list size minus 10: with 50 entries 39 is kept and
// 40 is not, with 20 entries 9 is kept and 10 is not. A missing list puts that limit at -11, so
// even the id -1 becomes -3.
TEST_F(ZereSystemSaveTest, SoundIdsPlayedByFileNameAreSavedAsMinusThree) {
  struct Case {
    std::vector<int> lists;
    int32_t bgm, bgs, savedBgm, savedBgs;
  } cases[] = {
      {{50, 20}, 39, 9, 39, 9},  {{50, 20}, 40, 10, -3, -3}, {{50, 20}, 49, -1, -3, -1},
      {{50, -1}, -1, -1, -1, -3},  // a missing list counts -1 entries
  };
  for (const Case& c : cases) {
    ScopedSystemDatabase db(c.lists);
    Zere_System s;
    s.bgmId = c.bgm;
    s.bgsId = c.bgs;
    const std::vector<uint8_t> b = SaveBlock(s);
    int32_t bgm, bgs;
    std::memcpy(&bgm, &b[10], 4);
    std::memcpy(&bgs, &b[14], 4);
    EXPECT_EQ(bgm, c.savedBgm) << "bgm id " << c.bgm;
    EXPECT_EQ(bgs, c.savedBgs) << "bgs id " << c.bgs;
  }
}

// A stored -1 leaves the language as it was. Any other value selects one: above zero gives 1 (5 as
// well as 1), and zero or the remaining negative value gives 0.
TEST_F(ZereSystemSaveTest, LanguageOverrideSwitchesTheInterfaceLanguage) {
  struct Case {
    int32_t stored, before, after;
  } cases[] = {{5, 0, 1}, {1, 0, 1}, {0, 1, 0}, {-7, 1, 0}, {-1, 0, 0}, {-1, 1, 1}};
  for (const Case& c : cases) {
    Zere_System source;
    source.languageOverride = c.stored;
    gLanguage = c.before;
    Zere_System reader;
    ASSERT_TRUE(LoadBlock(reader, SaveBlock(source), SAVE_VERSION));
    EXPECT_EQ(gLanguage, c.after) << "stored " << c.stored << ", language before " << c.before;
  }
}

TEST_F(ZereSystemSaveTest, FiltersOnInALoadedSaveCreateTheEffectScreen) {
  // Creating the effect screen goes through the graphics layer, so a recording one of known size
  // is used here and the GL one is selected again at the end.
  platform::UseRecordingGraphics(640, 480);
  Zere_System source;
  source.filtersEnabled = 1;
  Zere_System reader;
  ASSERT_TRUE(LoadBlock(reader, SaveBlock(source), SAVE_VERSION));
  EXPECT_NE(reader.effectScreen, -1);
  const int first = reader.effectScreen;
  // The second load goes into the same record, which already has a screen; making another would
  // change the handle.
  ASSERT_TRUE(LoadBlock(reader, SaveBlock(source), SAVE_VERSION));
  EXPECT_EQ(reader.effectScreen, first) << "an existing effect screen is kept";
  Zere_System off;
  ASSERT_TRUE(LoadBlock(off, SaveBlock(Zere_System()), SAVE_VERSION));
  EXPECT_EQ(off.effectScreen, -1);
  platform::UseGlGraphics();
}

}  // namespace
