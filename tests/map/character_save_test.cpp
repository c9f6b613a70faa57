// The character and player save records: the layout of the current version byte by byte, the fields each
// older version lacks, the party of five, and damaged records (cut short, counts out of range).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "authoring/sample_records.h"
#include "authoring/save_record_writers.h"
#include "files/save_buffer.h"
#include "map/zere_player.h"
#include "small_map.h"

namespace {

using test::CharacterRecordValues;
using test::kCurrentSaveVersion;

class CharacterSaveTest : public test::MapTest {
 protected:
  // Reads a current-version record into `c`; true when it loads and is read to its end.
  static bool LoadWhole(const std::vector<uint8_t>& file, Zere_Character& c) {
    SaveBuffer b;
    test::BeginSaveRead(b, file, kCurrentSaveVersion);
    return c.Load(b) && b.position == b.size;
  }
};

TEST_F(CharacterSaveTest, CurrentRecordReadsAndWritesBackByteForByte) {
  for (const bool erased : {false, true}) {
    CharacterRecordValues values;
    values.erased = erased ? 1 : 0;  // an erased event keeps its saved graphic all the same
    const std::vector<uint8_t> file =
        test::RecordBytes(&test::WriteCharacterRecord, values, kCurrentSaveVersion);
    Zere_Character c;
    ASSERT_TRUE(LoadWhole(file, c));
    EXPECT_EQ(c.graphic, "chara.png");
    EXPECT_EQ(c.layeredGraphics, values.layers);
    EXPECT_EQ(c.layersChanged, 1) << "the sprite reloads the layers";
    EXPECT_EQ(test::SavedBytes(c), file) << "erased " << erased;
  }
}

TEST_F(CharacterSaveTest, EmptyGraphicIsCountOneAndAZeroByte) {
  Zere_Character c;
  c.layeredGraphics.clear();
  const std::vector<uint8_t> bytes = test::SavedBytes(c);
  // id, x, y, height (16), erased (1), tile (4), then the text16.
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes[21], 1);
  EXPECT_EQ(bytes[22], 0);
  EXPECT_EQ(bytes[23], 0);
}

// Which groups of fields a file of each version holds, and that the others keep the character's values.
TEST_F(CharacterSaveTest, OlderVersionsReadOnlyTheFieldsTheyHold) {
  const struct {
    int version;
    bool animation, flash, stepSize, opacity, layers, inPlace, idle;
  } cases[] = {
      {111, false, false, false, false, false, false, false},
      {112, true, false, false, false, false, false, false},
      {114, true, false, false, false, false, false, false},
      {115, true, true, false, false, false, false, false},
      {120, true, true, true, false, false, false, false},
      {133, true, true, true, true, false, false, false},
      {137, true, true, true, true, false, false, false},
      {138, true, true, true, true, true, false, false},
      {139, true, true, true, true, true, true, false},
      {140, true, true, true, true, true, true, true},
      {141, true, true, true, true, true, true, true},
  };
  const CharacterRecordValues v;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    Zere_Character before;
    before.layeredGraphics = {"old.png"};
    before.forcedCell = 77, before.maskMode = 9, before.shiftX = 1, before.shiftY = 2;
    before.walkingInPlace = 5, before.idlePattern = 9, before.pageDirection = 8, before.stepSize = 9;
    Zere_Character ch = before;
    SaveBuffer b;
    test::BeginSaveRead(b, test::RecordBytes(&test::WriteCharacterRecord, v, c.version), c.version);
    ASSERT_TRUE(ch.Load(b));
    EXPECT_EQ(b.position, b.size) << "the record ends where the version says";
    EXPECT_EQ(ch.x, v.x);
    EXPECT_EQ(ch.reservedList, v.reserved);
    EXPECT_EQ(ch.steppingAnimation, c.animation ? v.stepping : before.steppingAnimation);
    EXPECT_EQ(ch.flash, c.flash ? v.flash : before.flash);
    EXPECT_EQ(ch.stepSize, c.stepSize ? v.stepSize : before.stepSize);
    EXPECT_EQ(ch.opacityChange[3], c.opacity ? v.opacityTotal : before.opacityChange[3]);
    EXPECT_EQ(ch.opacityChange[2], c.opacity ? v.opacityLeft : before.opacityChange[2]);
    EXPECT_EQ(ch.layeredGraphics, c.layers ? v.layers : before.layeredGraphics);
    EXPECT_EQ(ch.forcedCell, c.layers ? v.forcedCell : before.forcedCell);
    EXPECT_EQ(ch.shiftY, c.layers ? v.shiftY : before.shiftY);
    // Drawn where it was saved: on its cell, moved by the pixel shift the file holds.
    const int32_t shiftX = c.layers ? v.shiftX : 0, shiftY = c.layers ? v.shiftY : 0;
    EXPECT_EQ(ch.drawnX, v.x * 32 * 2 + 4 * shiftX);
    EXPECT_EQ(ch.drawnY, v.y * 32 * 2 + 4 * shiftY);
    EXPECT_EQ(ch.walkingInPlace, c.inPlace ? v.walkingInPlace : before.walkingInPlace);
    EXPECT_EQ(ch.idlePattern, c.idle ? v.idlePattern : before.idlePattern);
    EXPECT_EQ(ch.pageDirection, c.idle ? v.pageDirection : before.pageDirection);
  }
}

TEST_F(CharacterSaveTest, EveryCutOfARecordIsAnOverrun) {
  const std::vector<uint8_t> character =
      test::RecordBytes(&test::WriteCharacterRecord, {}, kCurrentSaveVersion);
  test::ByteWriter player;
  test::WritePlayerRecord(player, test::SamplePlayerRecord(), kCurrentSaveVersion);
  for (const auto& [name, whole] : {std::pair{"character", character}, std::pair{"player", player.Data()}}) {
    for (size_t n = 0; n < whole.size(); ++n) {
      SaveBuffer b;
      test::BeginSaveRead(b, std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)),
                          kCurrentSaveVersion);
      Zere_Player p;
      const bool read = std::string(name) == "player" ? p.Load(b) : p.Zere_Character::Load(b);
      EXPECT_FALSE(read) << name << " cut at " << n;
      EXPECT_TRUE(b.overrun) << name << " cut at " << n;
    }
  }
}

TEST_F(CharacterSaveTest, PlayerWithFiveFollowersReadsAndWritesBack) {
  test::ByteWriter file;
  test::WritePlayerRecord(file, test::SamplePlayerRecord(), kCurrentSaveVersion);
  SaveBuffer b;
  test::BeginSaveRead(b, file.Data(), kCurrentSaveVersion);
  Zere_Player p;
  ASSERT_TRUE(p.Load(b));
  EXPECT_EQ(b.position, b.size);
  ASSERT_EQ(p.followers.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(p.followers[size_t(k)].id, -3 - k);
    EXPECT_EQ(p.followers[size_t(k)].graphic, "follower" + std::to_string(k) + ".png");
  }
  EXPECT_EQ(p.tightFollow, 1);
  EXPECT_EQ(p.stepHistory, (std::vector<int32_t>{2, 4, 6}));
  EXPECT_EQ(p.pixelHistoryX, (std::vector<int32_t>{1, -3}));
  EXPECT_EQ(p.pixelHistoryY, (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(test::SavedBytes(p), file.Data());

  // Version 137 has no pixel histories: they stay as they were.
  test::ByteWriter old;
  test::WritePlayerRecord(old, test::SamplePlayerRecord(), 137);
  test::BeginSaveRead(b, old.Data(), 137);
  Zere_Player q;
  q.pixelHistoryX = {9};
  ASSERT_TRUE(q.Load(b));
  EXPECT_EQ(b.position, b.size);
  EXPECT_EQ(q.pixelHistoryX, std::vector<int32_t>{9});
}

// The rest of the game relies on five followers whatever count a file gives.
TEST_F(CharacterSaveTest, AnyFollowerCountGivesFiveFollowers) {
  for (const int count : {0, 3, 5, 7}) {
    test::PlayerRecordValues values = test::SamplePlayerRecord();
    values.followers.resize(size_t(count), values.followers[0]);
    test::ByteWriter file;
    test::WritePlayerRecord(file, values, kCurrentSaveVersion);
    SaveBuffer b;
    test::BeginSaveRead(b, file.Data(), kCurrentSaveVersion);
    Zere_Player p;
    ASSERT_TRUE(p.Load(b)) << count;
    EXPECT_EQ(b.position, b.size) << "surplus records are read past: " << count;
    EXPECT_EQ(p.stepHistory, values.steps) << count;
    ASSERT_EQ(p.followers.size(), 5u) << count;
    for (int k = 0; k < 5; ++k) {
      const Zere_Character& f = p.followers[size_t(k)];
      EXPECT_EQ(f.id, -3 - k) << count << " follower " << k;
      EXPECT_EQ(f.isFollower, 1) << count << " follower " << k;
      if (k >= count) {
        EXPECT_EQ(f.passThrough, 1) << "made up: " << count << " follower " << k;
      }
      EXPECT_EQ(f.graphic, k < count ? values.followers[size_t(k)].graphic : "")
          << count << " follower " << k;
    }
  }
}

// Counts from a damaged file are refused before anything is sized by them.
TEST_F(CharacterSaveTest, CountsBeyondTheFileAreOverruns) {
  const struct {
    const char* what;
    size_t offset;  // of the count in the record
    int32_t value;
  } cases[] = {
      {"followers negative", 0, -1}, {"followers huge", 0, 0x7FFFFFFF},   {"steps huge", 1, 0x40000000},
      {"steps negative", 1, -5},     {"pixel pairs huge", 2, 0x20000000},
  };
  for (const auto& c : cases) {
    test::PlayerRecordValues values = test::SamplePlayerRecord();
    test::ByteWriter head;
    test::WriteCharacterRecord(head, values.player, kCurrentSaveVersion);
    test::ByteWriter w;
    w.Bytes(head.Data());
    if (c.offset == 0) {
      w.I32(c.value);
    } else {
      w.I32(0).U8(0).U8(0);
      w.I32(c.offset == 1 ? c.value : 0);
      if (c.offset == 2) w.I32(c.value);
    }
    w.I32(1).I32(2);
    SaveBuffer b;
    test::BeginSaveRead(b, w.Take(), kCurrentSaveVersion);
    Zere_Player p;
    EXPECT_FALSE(p.Load(b)) << c.what;
    EXPECT_TRUE(b.overrun) << c.what;
    EXPECT_LE(p.stepHistory.size(), 2u) << c.what;
  }
  const struct {
    const char* what;
    int16_t layers;
    int32_t reserved;
  } character[] = {{"layers negative", -1, 0}, {"layers huge", 0x7FFF, 0}, {"reserved huge", 0, 0x7FFFFFF0}};
  for (const auto& c : character) {
    CharacterRecordValues values;
    values.layers.clear();
    std::vector<uint8_t> bytes = test::RecordBytes(&test::WriteCharacterRecord, values, kCurrentSaveVersion);
    // The reserved count follows the routes and the short and byte fields; the layer count follows the
    // fields of versions 112 to 133.
    const size_t reservedAt = 4 * 4 + 1 + 4 + 2 + 9 + 4 * 2 + 2 + 10 * 2 + 6 * 2 + 3;
    const size_t layersAt = reservedAt + 4 + 4 * 2 + 2 + 16 + 4 + 12;
    if (c.reserved) std::memcpy(&bytes[reservedAt], &c.reserved, 4);
    bytes[layersAt] = uint8_t(c.layers), bytes[layersAt + 1] = uint8_t(uint16_t(c.layers) >> 8);
    SaveBuffer b;
    test::BeginSaveRead(b, bytes, kCurrentSaveVersion);
    Zere_Character ch;
    EXPECT_FALSE(ch.Load(b)) << c.what;
    EXPECT_TRUE(b.overrun) << c.what;
    EXPECT_LE(ch.layeredGraphics.size(), 0u) << c.what;
  }
}

// Values a file may hold that index tables later are kept in range where they are used.
TEST_F(CharacterSaveTest, LoadedValuesOutOfRangeAreSafeWhenUsed) {
  CharacterRecordValues values;
  values.layers.clear();
  values.x = 4, values.y = 4;
  values.speed = 300, values.frequency = -9, values.animationSpeed = 3000, values.direction = 77;
  values.routeIndex = 500, values.savedRouteIndex = -40, values.moveType = 1, values.forcedRoute = 1;
  values.x = 0x7FFFFFF0;  // x x T x 2 in 64 bits
  SaveBuffer b;
  test::BeginSaveRead(b, test::RecordBytes(&test::WriteCharacterRecord, values, kCurrentSaveVersion),
                      kCurrentSaveVersion);
  Zere_Character c;
  ASSERT_TRUE(c.Load(b));
  c.route = test::SampleMoveRoute();
  for (int frame = 0; frame < 5; ++frame) {
    c.Update();
    c.RunForcedMoveRoute();
    c.MoveRandom();
    c.TurnClockwise();
    (void)c.GetScreenX(true), (void)c.GetScreenY(true);
  }
  SUCCEED() << "no fault under the sanitizers";
}

// The loaded layered list passes each text through the slot setter (text, position 1..n).
TEST_F(CharacterSaveTest, LayeredGraphicsAreSetSlotBySlotAsTheyAreRead) {
  const struct {
    std::vector<std::string> saved, loaded;
    bool erasedEvent;
  } cases[] = {
      {{"a.png", ""}, {"a.png"}, false},  // a trailing empty name is dropped
      {{"", "", ""}, {}, false},
      {{"", "b.png"}, {"", "b.png"}, false},
      // Positions past 5 land in slot 5: f then g replace e there; the list keeps its seven entries.
      {{"a", "b", "c", "d", "e", "f", "g"}, {"a", "b", "c", "d", "g", "f", "g"}, false},
      {{"a.png", ""}, {"a.png", ""}, true},  // an erased event ignores the setter: the list as stored
  };
  for (const auto& c : cases) {
    CharacterRecordValues values;
    values.layers = c.saved;
    values.erased = c.erasedEvent ? 1 : 0;
    Zere_Character ch;
    ASSERT_TRUE(LoadWhole(test::RecordBytes(&test::WriteCharacterRecord, values, kCurrentSaveVersion), ch));
    EXPECT_EQ(ch.layeredGraphics, c.loaded) << c.saved.size() << " saved, erased " << c.erasedEvent;
    EXPECT_EQ(ch.layersChanged, 1);
  }
}

}  // namespace
