/*
 * Saves a Zere_Variables store to bytes and loads such bytes back, both through the global
 * gSaveBuffer. SaveBlock and LoadBlock wrap the two directions, and Block builds input by hand.
 * The block holds the random seed, map self variables, variable sets, string variables, then the
 * common events' integers and texts, and a load depends on that order. The tests cover the round
 * trip, stores whose sizes differ from the save, damaged counts and an older text layout.
 */
#include <gtest/gtest.h>

#include <functional>

#include "authoring/byte_writer.h"
#include "files/save_buffer.h"
#include "files/saved_text_upgrade.h"
#include "interpreter/variable_fixture.h"
#include "map/zere_map.h"
#include "state/random.h"

namespace {

using test::VariableTest;

// Save runs twice over the same store, once to measure and once to write. The bytes are copied out
// up to position, because the next user of the global buffer replaces them.
std::vector<uint8_t> SaveBlock(const Zere_Variables& store) {
  gSaveBuffer.BeginMeasure();
  store.Save();
  gSaveBuffer.BeginWrite();
  store.Save();
  return std::vector<uint8_t>(gSaveBuffer.data, gSaveBuffer.data + gSaveBuffer.position);
}

// The block itself begins with the seed and names no version or text encoding, so both are set by
// hand.
bool LoadBlock(Zere_Variables& store, std::vector<uint8_t> bytes, int16_t version = SAVE_VERSION) {
  gSaveBuffer.BeginRead(std::move(bytes));
  gSaveBuffer.saveVersion = version;
  gSaveBuffer.textIsUtf8 = 1;
  return store.Load(false);
}

class VariablesSaveTest : public VariableTest {
 protected:
  // Runs after a failed ASSERT too, so the buffer does not carry over into the next test.
  ~VariablesSaveTest() override { gSaveBuffer.Release(); }
};

TEST_F(VariablesSaveTest, RoundTripKeepsEveryList) {
  gMap.mapId = 2;
  gVariables.SetValue(1000123, 7);
  gVariables.SetValue(2000010, -4);
  gVariables.SetValue(2999999, 99);
  gVariables.SetString(3000001, "two\nlines");
  gVariables.SetValue(15000742, 8);
  gVariables.SetString(15000109, "self");
  NextRandom(RANDOM_SET, 4242);
  const std::vector<uint8_t> bytes = SaveBlock(gVariables);
  // 4242 is 0x1092, stored low byte first: 0x92, then 0x10.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 4242) << "the block begins with the random seed";

  Zere_Variables loaded;
  ASSERT_TRUE(LoadBlock(loaded, bytes));
  EXPECT_EQ(loaded.mapSelfVariables, gVariables.mapSelfVariables);
  EXPECT_EQ(loaded.variableSets, gVariables.variableSets);
  EXPECT_EQ(loaded.stringVariables, gVariables.stringVariables);
  EXPECT_EQ(loaded.commonSelfInts, gVariables.commonSelfInts);
  EXPECT_EQ(loaded.commonSelfStrings, gVariables.commonSelfStrings);
  EXPECT_FALSE(gSaveBuffer.overrun);
}

// The larger size wins. 12 saved values go into 20 places, and places 12 to 19 become 0; a save of
// 30 then lengthens the set to 30.
TEST_F(VariablesSaveTest, SetsKeepTheirSizeOrGrowAndStringsClearTheRest) {
  Zere_Variables saved;
  saved.variableSets.assign(10, {});
  saved.variableSets[0].assign(12, 5);
  saved.stringVariables = {"a", "b", "c"};
  Zere_Variables live;
  live.variableSets.assign(10, {});
  live.variableSets[0].assign(20, 1);
  live.stringVariables = {"1", "2", "3", "4", "5"};
  ASSERT_TRUE(LoadBlock(live, SaveBlock(saved)));
  ASSERT_EQ(live.variableSets[0].size(), 20u);
  EXPECT_EQ(live.variableSets[0][11], 5);
  EXPECT_EQ(live.variableSets[0][12], 0) << "places past the saved ones read 0";
  EXPECT_EQ(live.stringVariables, (std::vector<std::string>{"a", "b", "c", "", ""}));
  saved.variableSets[0].assign(30, 2);
  ASSERT_TRUE(LoadBlock(live, SaveBlock(saved)));
  EXPECT_EQ(live.variableSets[0].size(), 30u);
}

TEST_F(VariablesSaveTest, CommonEventsMissingFromTheSaveKeepFullLists) {
  Zere_Variables saved;
  saved.commonSelfInts.assign(3, std::vector<int32_t>(100, 1));
  saved.commonSelfStrings.assign(3, std::vector<std::string>(5, "s"));
  Zere_Variables live;  // 8 loaded common events
  // Unlike places in a variable set, common events past the saved three are not cleared, so this 6
  // must survive the load.
  live.commonSelfInts[6].assign(100, 6);
  ASSERT_TRUE(LoadBlock(live, SaveBlock(saved)));
  ASSERT_EQ(live.commonSelfInts.size(), 8u);
  EXPECT_EQ(live.commonSelfInts[2][99], 1);
  EXPECT_EQ(live.commonSelfInts[6][0], 6) << "lists past the saved ones keep their values";
  ASSERT_EQ(live.commonSelfStrings.size(), 8u);
  EXPECT_EQ(live.commonSelfStrings[7].size(), 5u);
}

// A block built by hand: seed, then the given tail.
std::vector<uint8_t> Block(const std::function<void(test::ByteWriter&)>& tail) {
  test::ByteWriter w;
  w.I32(1);
  tail(w);
  return w.Take();
}

// A load fails in two ways: a count is refused for its value and overrun stays false, or the data
// run out and overrun is true. Lists ahead of the bad field get a count of 0, so 0, 0, 0, 10001
// means no maps, sets or strings, then too many common events.
TEST_F(VariablesSaveTest, DamagedBlocksFailCleanly) {
  struct Case {
    const char* what;
    std::function<void(test::ByteWriter&)> tail;
    bool overrun;
  };
  const Case cases[] = {
      {"negative map count", [](test::ByteWriter& w) { w.I32(-1); }, false},
      {"huge map count", [](test::ByteWriter& w) { w.I32(0x7FFFFFFF); }, true},
      {"negative event count", [](test::ByteWriter& w) { w.I32(1), w.I32(-3); }, false},
      {"set count above 9,999", [](test::ByteWriter& w) { w.I32(0), w.I32(10000); }, false},
      {"negative set length", [](test::ByteWriter& w) { w.I32(0), w.I32(1), w.I32(-1); }, false},
      {"huge set length", [](test::ByteWriter& w) { w.I32(0), w.I32(1), w.I32(100000000); }, true},
      {"negative string count", [](test::ByteWriter& w) { w.I32(0), w.I32(0), w.I32(-2); }, false},
      {"negative string length",
       [](test::ByteWriter& w) { w.I32(0), w.I32(0), w.I32(1), w.I32(-5), w.I32(0); }, true},
      {"string length past the end", [](test::ByteWriter& w) { w.I32(0), w.I32(0), w.I32(1), w.I32(50); },
       true},
      {"common-event count above 10,000",
       [](test::ByteWriter& w) { w.I32(0), w.I32(0), w.I32(0), w.I32(10001); }, false},
      {"short common-event list",
       [](test::ByteWriter& w) { w.I32(0), w.I32(0), w.I32(0), w.I32(2), w.U8(100), w.I32(1); }, true},
      {"string common events above 10,000",
       [](test::ByteWriter& w) { w.I32(0), w.I32(0), w.I32(0), w.I32(0), w.I32(20000); }, false},
      {"cut after the seed", [](test::ByteWriter&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Zere_Variables store;
    EXPECT_FALSE(LoadBlock(store, Block(c.tail)));
    EXPECT_EQ(gSaveBuffer.overrun, c.overrun);
  }
  Zere_Variables store;
  EXPECT_TRUE(LoadBlock(store, Block([](test::ByteWriter& w) {
    // The last count is treated differently: -1 loads here, while a negative map count fails.
    w.I32(0), w.I32(0), w.I32(0), w.I32(0), w.I32(-1);
  }))) << "a negative count of string common events reads none";
}

TEST_F(VariablesSaveTest, OldSavesCountTextsIn16BitsAndUpgradeThem) {
  // Static, so the lambda below reaches it without a capture; cleared because it outlives one run
  // of the test.
  static std::vector<std::string> upgraded;
  upgraded.clear();
  const SavedTextUpgrade previous = gSavedTextUpgrade;
  gSavedTextUpgrade = [](const std::string& text) { return upgraded.push_back(text), text + "+"; };
  const std::vector<uint8_t> bytes = Block([](test::ByteWriter& w) {
    // Counts stay 32 bits wide at version 110; the text lengths take 16.
    w.I32(0), w.I32(0), w.I32(2);
    w.I16(4), w.Bytes("ab\0c", 4);  // cut at the 0 byte
    w.I16(1), w.U8(0);              // only the 0 byte
    w.I32(0), w.I32(0);
  });
  Zere_Variables store;
  EXPECT_TRUE(LoadBlock(store, bytes, 110));
  EXPECT_EQ(store.stringVariables, (std::vector<std::string>{"ab+", "+"}));
  EXPECT_EQ(upgraded.size(), 2u);
  // The hook is global and has to be put back. The checks above are EXPECTs, which do not return
  // early and skip this.
  gSavedTextUpgrade = previous;
}

}  // namespace
