/*
 * Builds basic data files in memory, damages some of them, writes them into a temporary game
 * folder and loads them from there. What a load did is read from its return value (1 done, 0
 * failed), from globals such as gBasicData, gDataVersion, gCharsetIndex and gLanguage, and from
 * two message channels: gReports, filled by the runtime error sink, and the recorded message
 * boxes. Because the globals outlive a load, the fixture and the loops over cases call
 * InitBasicData before loading, so that one case's values cannot satisfy the next one's checks.
 */
#include "data/basic_data.h"

#include <gtest/gtest.h>

#include <functional>

#include "authoring/data_writers.h"
#include "authoring/temp_game_folder.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "state/error_report.h"
#include "state/startup_globals.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"

namespace {

std::vector<std::string> gReports;

// Returning true tells the loader that the report was shown, which keeps it from opening a message
// box as well. Only the first line is kept, as that is where the tests look for the message.
bool CaptureReport(const std::string& line1, const std::string&, const std::string&) {
  gReports.push_back(line1);
  return true;
}

class BasicDataTest : public test::FreshGameTest {
 protected:
  void SetUp() override {
    InitBasicData();
    gReports.clear();
    previousSink_ = SetRuntimeErrorSink(CaptureReport);
  }
  // Loading a file sets the language and the charset index, so both are put back for the tests
  // that follow, along with the earlier sink.
  void TearDown() override {
    SetRuntimeErrorSink(previousSink_);
    gLanguage = 0;
    gCharsetIndex = 1;
  }
  // Each call writes over the same Zere.dat. Warnings are on unless a test turns them off, so a
  // test that expects no box relies on the sink's answer, not on a silent load.
  int Load(const std::vector<uint8_t>& file, bool warn = true) {
    return LoadBasicData(folder_.WriteFile("Data/BasicData/Zere.dat", file), warn);
  }

  test::TempGameFolder folder_;
  test::MessageBoxRecorder boxes_;
  RuntimeErrorSink previousSink_ = nullptr;
};

// The default options already give the scrambled form, so only the text encoding has to be chosen.
test::DataFileOptions Scrambled(bool utf8) {
  test::DataFileOptions options;
  options.utf8 = utf8;
  return options;
}

TEST_F(BasicDataTest, EveryFileFormLoadsTheSameSettings) {
  struct Form {
    const char* name;
    test::DataFileOptions options;
  };
  const Form forms[] = {{"plain UTF-8", test::PlainUtf8File()},
                        {"plain code page", test::PlainCodePageFile()},
                        {"scrambled UTF-8", Scrambled(true)},
                        {"scrambled code page", Scrambled(false)}};
  for (const Form& form : forms) {
    // Back to the defaults for each form: a form whose values were not read would otherwise pass
    // with those of the form before it.
    InitBasicData();
    test::BasicDataFile file = test::BasicDataFile::Defaults();
    file.strings[0] = "テストゲーム";
    file.strings[7] = "主人公.png";
    file.bytes[4] = 30;
    file.shorts[15] = 250;
    file.scattered = "hidden";
    ASSERT_EQ(Load(test::WriteBasicDataFile(file, form.options)), 1) << form.name;
    EXPECT_EQ(gBasicData.String(STRING_TITLE), "テストゲーム") << form.name;
    EXPECT_EQ(gBasicData.String(STRING_PLAYER_GRAPHIC), "主人公.png") << form.name;
    EXPECT_EQ(gBasicData.String(STRING_SCATTERED), "hidden") << form.name;
    EXPECT_EQ(gBasicData.Byte(BYTE_FRAMES_PER_SECOND), 30) << form.name;
    EXPECT_EQ(gDataVersion, 250) << form.name;
    // This flag is the one checked value that differs between the forms; it follows the file's
    // encoding, not its scrambling.
    EXPECT_EQ(gBasicData.utf8, form.options.utf8 ? 1 : 0) << form.name;
  }
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(BasicDataTest, FileRulesAndDerivedSettings) {
  // `edit` changes a default file before it is written, `utf8` picks the plain encoding it is
  // written in, and `check` reads the globals after a load that must return 1.
  struct Case {
    const char* name;
    std::function<void(test::BasicDataFile&)> edit;
    bool utf8;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"30 byte settings keep 30-34", [](auto& f) { f.bytes.resize(30); }, true,
       [] { EXPECT_EQ(gBasicData.Byte(BYTE_ANIMATION_ORDER), 77); }},
      {"40 byte settings grow the list", [](auto& f) { f.bytes.resize(40, 9); }, true,
       [] {
         EXPECT_EQ(gBasicData.bytes.size(), 40u);
         // The edit fills the added entries with 9, so reading 9 at the last index shows that the
         // longer list was read to its end.
         EXPECT_EQ(gBasicData.Byte(39), 9);
       }},
      {"charset 0 gives index 1", [](auto& f) { f.bytes[17] = 0, f.bytes[20] = 1; }, true,
       [] {
         EXPECT_EQ(gCharsetIndex, 1);
         EXPECT_EQ(gLanguage, 1);
       }},
      {"charset 3 forces English", [](auto& f) { f.bytes[17] = 3, f.bytes[20] = 0; }, true,
       [] {
         // The file asks for language 0 here; charset 3 overrides it with 1, while charset 1 below
         // leaves the file's choice alone.
         EXPECT_EQ(gCharsetIndex, 3);
         EXPECT_EQ(gLanguage, 1);
       }},
      {"charset 1 takes the language", [](auto& f) { f.bytes[17] = 1, f.bytes[20] = 0; }, true,
       [] {
         EXPECT_EQ(gCharsetIndex, 1);
         EXPECT_EQ(gLanguage, 0);
       }},
      {"charset 12 in a UTF-8 game", [](auto& f) { f.bytes[17] = 12; }, true,
       [] { EXPECT_EQ(gCharsetIndex, 12); }},
      {"size mode 0 at tile 16", [](auto& f) { f.bytes[0] = 16, f.bytes[21] = 0, f.shorts[16] = 999; }, true,
       [] {
         // In size mode 0 the screen is 20 by 15 tiles: 16 * 20 = 320 and 16 * 15 = 240. The
         // stored width of 999 is ignored.
         EXPECT_EQ(gBasicData.Short(SHORT_SCREEN_WIDTH), 320);
         EXPECT_EQ(gBasicData.Short(SHORT_SCREEN_HEIGHT), 240);
       }},
      {"size mode 1 keeps the stored size clamped", [](auto& f) { f.bytes[21] = 1, f.shorts[16] = 100; },
       true, [] { EXPECT_EQ(gBasicData.Short(SHORT_SCREEN_WIDTH), 150); }},
      {"derived size is clamped too (tile 100)", [](auto& f) { f.bytes[0] = 100, f.bytes[21] = 0; }, true,
       [] {
         // 20 by 15 tiles of 100 would be 2000 by 1500, which is cut to the upper limits.
         EXPECT_EQ(gBasicData.Short(SHORT_SCREEN_WIDTH), 1920);
         EXPECT_EQ(gBasicData.Short(SHORT_SCREEN_HEIGHT), 1440);
       }},
      {"derived size is clamped too (tile 4)", [](auto& f) { f.bytes[0] = 4, f.bytes[21] = 0; }, true,
       [] {
         // 20 by 15 tiles of 4 would be 80 by 60, which is raised to the lower limits.
         EXPECT_EQ(gBasicData.Short(SHORT_SCREEN_WIDTH), 150);
         EXPECT_EQ(gBasicData.Short(SHORT_SCREEN_HEIGHT), 100);
       }},
      {"no data version, code page", [](auto& f) { f.shorts.resize(15); }, false,
       [] { EXPECT_EQ(gDataVersion, 229); }},
      {"no data version, UTF-8", [](auto& f) { f.shorts.resize(15); }, true,
       [] { EXPECT_EQ(gDataVersion, 10000); }},
      {"function keys forced",
       [](auto& f) { std::fill(f.bytes.begin() + 22, f.bytes.begin() + 32, 0), f.bytes[23] = 1; }, true,
       [] {
         // The file holds the exact opposite, 0 everywhere but a 1 in byte 23, so no byte can pass
         // by simply keeping its stored value.
         for (int i = 22; i <= 31; ++i) EXPECT_EQ(gBasicData.Byte(i), i == 23 ? 0 : 1) << "byte " << i;
       }},
      {"speeds below 1 become 1", [](auto& f) { f.shorts[3] = -5, f.shorts[14] = 0; }, true,
       [] {
         EXPECT_EQ(gBasicData.Short(3), 1);
         EXPECT_EQ(gBasicData.Short(14), 1);
       }},
      {"closing byte 0xC3", [](auto& f) { f.closing = 0xC3; }, true, [] { EXPECT_TRUE(gReports.empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitBasicData();
    // A marker for the case with 30 byte settings: that file ends before this index, so 77 must
    // still be there after the load.
    gBasicData.bytes[BYTE_ANIMATION_ORDER] = 77;
    test::BasicDataFile file = test::BasicDataFile::Defaults();
    c.edit(file);
    ASSERT_EQ(
        Load(test::WriteBasicDataFile(file, c.utf8 ? test::PlainUtf8File() : test::PlainCodePageFile())), 1);
    c.check();
  }
}

TEST_F(BasicDataTest, WrongClosingByteReportsAndSkipsTheFixedRules) {
  test::BasicDataFile file = test::BasicDataFile::Defaults();
  file.closing = 0x42;
  file.bytes[21] = 1;
  file.shorts[16] = 100;
  EXPECT_EQ(Load(test::WriteBasicDataFile(file, test::PlainUtf8File())), 0);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(
      gReports[0],
      TranslateText(u"基本情報データ Zere.dat が破損しているか、この実行ファイルが古くて読み込めません"));
  // The same mode and width give 150 when the closing byte is right. A stored 100 shows that the
  // settings had been read before the load failed, and that the later rules did not run.
  EXPECT_EQ(gBasicData.Short(SHORT_SCREEN_WIDTH), 100) << "the clamps are not applied";
}

TEST_F(BasicDataTest, MissingOrDamagedFilesFailWithTheMessageOnlyWhenWarned) {
  // Empties the settings that SetUp had filled, so the defaults checked below can only come from
  // the failing load itself.
  gBasicData = BasicData();  // as the program starts: no load has run yet
  EXPECT_EQ(LoadBasicData(folder_.PathOf("nothing/Zere.dat"), false), 0);
  ASSERT_FALSE(gBasicData.bytes.empty()) << "start-up goes on with the defaults, which must stand";
  EXPECT_EQ(gBasicData.Byte(0), 32) << "the default tile size";
  EXPECT_TRUE(boxes_.Boxes().empty());
  EXPECT_EQ(LoadBasicData(folder_.PathOf("nothing/Zere.dat"), true), 0);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].title, TranslateText(u"読み込みエラー"));
  EXPECT_NE(boxes_.Boxes()[0].text.find(folder_.PathOf("nothing/Zere.dat")), std::string::npos);

  // Edits made here change the settings before the file is written, so its layout stays well
  // formed; damage to the layout is done on the finished bytes below.
  const auto withEdit = [](std::function<void(test::BasicDataFile&)> edit, bool utf8) {
    test::BasicDataFile f = test::BasicDataFile::Defaults();
    edit(f);
    return test::WriteBasicDataFile(f, utf8 ? test::PlainUtf8File() : test::PlainCodePageFile());
  };
  std::vector<uint8_t> huge = withEdit([](auto&) {}, true);
  // The count is little-endian, so FF FF FF 7F reads as 0x7FFFFFFF, far more entries than the file
  // has bytes.
  huge[10] = 0xFF, huge[11] = 0xFF, huge[12] = 0xFF, huge[13] = 0x7F;  // byte count 2^31 - 1
  std::vector<uint8_t> truncated = withEdit([](auto&) {}, true);
  truncated.resize(60);
  // Charset 12 is damage only in a code page file; the same value loads in a UTF-8 game, as the
  // cases above show.
  const std::vector<uint8_t> damaged[] = {
      huge, truncated, withEdit([](auto& f) { f.bytes[17] = 12; }, false),  // code page outside the table
      std::vector<uint8_t>(5, 0),                                           // shorter than the header
  };
  // A file that is there but damaged is reported as damage, never as a missing file (in the language the
  // file's bytes left set).
  const auto corrupted = [] {
    return TranslateText(u"基本情報データ Zere.dat が破損しているか、この実行ファイルが古くて読み込めません");
  };
  for (size_t i = 0; i < std::size(damaged); ++i) {
    InitBasicData();
    const size_t before = boxes_.Boxes().size();
    gReports.clear();
    EXPECT_EQ(Load(damaged[i]), 0) << "damaged file " << i;
    EXPECT_EQ(gReports, std::vector<std::string>{corrupted()}) << "damaged file " << i;
    // Counted against `before` because the missing file has already left one box. These loads do
    // warn, but the sink answered that the report was shown, so no box is added.
    EXPECT_EQ(boxes_.Boxes().size(), before) << "damaged file " << i << ": the report was shown";
  }

  // Where the runtime's report shows nothing (start-up, the title restart), a warned load shows a box.
  SetRuntimeErrorSink([](const std::string&, const std::string&, const std::string&) { return false; });
  // The load fails either way; `warn` decides only whether the unshown report becomes a box.
  for (bool warn : {false, true}) {
    const size_t before = boxes_.Boxes().size();
    EXPECT_EQ(Load(truncated, warn), 0);
    ASSERT_EQ(boxes_.Boxes().size(), before + (warn ? 1 : 0)) << "warn " << warn;
    if (warn) {
      EXPECT_EQ(boxes_.Boxes().back().text, corrupted());
    }
  }
}

}  // namespace

namespace {

TEST_F(BasicDataTest, NewerDataWarnsWithBothVersionsAndLoadsOn) {
  const int32_t ownVersion = gOwnVersion;
  // A fixed own version keeps the outcome apart from the program's real one: 305 is newer than 300
  // and warns, 300 is equal and does not.
  gOwnVersion = 300;
  test::BasicDataFile file = test::BasicDataFile::Defaults();
  file.shorts[18] = 305;
  EXPECT_EQ(Load(test::WriteBasicDataFile(file, test::PlainUtf8File()), false), 1);
  EXPECT_TRUE(boxes_.Boxes().empty()) << "no warning without warn";
  EXPECT_EQ(Load(test::WriteBasicDataFile(file, test::PlainUtf8File()), true), 1);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].title, TranslateText(u"エラー"));
  // Versions are stored as hundredths, so 305 is shown as 3.05 and the program's own 300 as 3.00.
  EXPECT_NE(boxes_.Boxes()[0].text.find("3.05"), std::string::npos) << boxes_.Boxes()[0].text;
  EXPECT_NE(boxes_.Boxes()[0].text.find("3.00"), std::string::npos) << boxes_.Boxes()[0].text;
  file.shorts[18] = 300;
  EXPECT_EQ(Load(test::WriteBasicDataFile(file, test::PlainUtf8File()), true), 1);
  EXPECT_EQ(boxes_.Boxes().size(), 1u) << "the same version gives no warning";
  gOwnVersion = ownVersion;
}

}  // namespace
