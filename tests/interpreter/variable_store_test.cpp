/*
 * Drives the variable store gVariables through its numeric ids and checks the value, the text and
 * the error reports that come back. The range an id falls in decides where it leads: a literal, a
 * common event's slot, a variable set, a field of a map event or party member, a database cell and
 * so on. Tests write with SetValue or SetString, read back with GetValue or GetString, and look
 * into the globals behind them, such as gMap, gPlayer, gSystem and the databases. Those globals
 * are shared state, so the order of setup and access within a test matters.
 */
#include <gtest/gtest.h>

#include "data/basic_data.h"
#include "data/page_conditions.h"
#include "variables/character_fields.h"
#include "variables/variable_ids.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "messages/translate.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "interpreter/variable_fixture.h"

namespace {

using test::MakeDatabaseType;
using test::VariableTest;

// What one access gives and reports.
struct LadderCase {
  const char* what;
  char op;  // 'r' read, 'w' write then read back, 's' text read, 't' text write then text read back
  int32_t id;
  // Used by 'w' alone, as text is by 't' alone; 'r' and 's' need neither.
  int32_t value;
  const char* text;
  int32_t expectValue;
  const char* expectText;
  const char* report;  // a piece of the one expected report, or "" for none
};

// Rows run from top to bottom against one store, so what a row writes stays for later rows.
// 2300004 is place 4 of spare set 3, just past its 4 places, so the report asks for 5. 15000107 is
// slot 7 of common event 1: slots 5 to 9 hold texts, while 4 and 10 on either side hold integers.
TEST_F(VariableTest, IdLadderReadsWritesAndReports) {
  const LadderCase cases[] = {
      {"negative literal", 'r', -5, 0, "", -5, "", ""},
      {"largest literal", 'r', 999999, 0, "", 999999, "", ""},
      {"literal takes no write", 'w', 500, 7, "", 500, "", ""},
      {"literal has no text", 's', 500, 0, "", 0, "<<ERROR>>", ""},
      {"E10 text into a literal", 't', 500, 0, "x", 0, "<<ERROR>>", "代入値「x」"},
      {"unwritten map self variable", 'r', 1000123, 0, "", 0, "", ""},
      {"E7 old common self read", 'r', 1500000, 0, "", 0, "", "旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です"},
      {"E7 old common self text read", 's', 1599999, 0, "", 0, "<<ERROR>>", "読み込めません"},
      {"old common self write ignored", 'w', 1550000, 1, "", 0, "", "読み込めません"},
      {"E8 old common self text write", 't', 1500001, 0, "x", 0, "<<ERROR>>", "格納できません"},
      {"relative range reads 0", 'r', 1600001, 0, "", 0, "", ""},
      {"below the sets reads 0", 'r', 1999999, 0, "", 0, "", ""},
      {"normal variable", 'w', 2000499, -9, "", -9, "", ""},
      {"E2 normal variable outside", 'w', 2000500, 1, "", 0, "", "通常変数のサイズを501個"},
      {"E2 spare set outside", 'w', 2300004, 1, "", 0, "", "予備変数3のサイズを5個"},
      {"spare set inside", 'w', 2300003, 4, "", 4, "", ""},
      {"E9 string variable as integer", 'r', 3000001, 0, "", -1, "", "ID 3000001"},
      {"string variable text", 't', 3000002, 0, "abc", 0, "abc", ""},
      {"nothing 4,000,000", 'w', 4000000, 5, "", 0, "", ""},
      {"random 0..0", 'r', 8000000, 0, "", 0, "", ""},
      {"system variable 0", 'w', 9000000, 77, "", 77, "", ""},
      {"event not on the map", 'r', 9100990, 0, "", 0, "", ""},
      {"party member 6", 'r', 9180060, 0, "", -1, "", ""},
      {"player half-tile X", 'w', 9180002, 13, "", 13, "", ""},
      {"player tile Y", 'w', 9180001, 4, "", 4, "", ""},
      {"player graphic", 't', 9180009, 0, "hero.png", 0, "hero.png", ""},
      {"integer field has no text", 's', 9180003, 0, "", 0, "<<ERROR>>", ""},
      {"integer field text write ignored", 't', 9180004, 0, "x", 0, "<<ERROR>>", ""},
      {"system string", 's', 9900000, 0, "", 0, "", ""},
      {"nothing 10,000,000", 'r', 10000000, 0, "", 0, "", ""},
      {"common self integer", 'w', 15000104, 6, "", 6, "", ""},
      {"E1 integer into common string slot", 'w', 15000107, 1, "", 0, "", "文字列域に代入"},
      {"common integer slot has no text", 's', 15000104, 0, "", 0, "<<ERROR>>", ""},
      {"E3 text into common integer slot", 't', 15000110, 0, "x", 0, "<<ERROR>>", "格納先 15000110"},
      {"common string slot", 't', 15000305, 0, "s", 0, "s", ""},
      {"common event beyond the list", 'w', 15009901, 3, "", 0, "", ""},
      {"nothing 16,000,000", 'r', 16000000, 0, "", 0, "", ""},
      {"E6 nothing range 1,2xx", 'w', 1250000000, 3, "", 0, "", "代入値 3  変数処理"},
      {"E6 above the databases", 'w', 1400000000, 3, "", 0, "", "変数処理:エラー"},
  };
  for (const LadderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the reports of the previous row, so that reports[0] below belongs to this one.
    errors.Clear();
    int32_t value = 0;
    std::string text;
    switch (c.op) {
      case 'r': value = gVariables.GetValue(c.id); break;
      // The read back can add a report after the write's, and the first one alone is compared. The
      // row for 1550000 therefore expects the message about reading.
      case 'w': gVariables.SetValue(c.id, c.value); value = gVariables.GetValue(c.id); break;
      case 's': text = gVariables.GetString(c.id); break;
      case 't': gVariables.SetString(c.id, c.text); text = gVariables.GetString(c.id); break;
    }
    if (c.op == 'r' || c.op == 'w') {
      EXPECT_EQ(value, c.expectValue);
    } else {
      EXPECT_EQ(text, c.expectText);
    }
    const std::vector<std::string> reports = TakeReports();
    if (*c.report) {
      // Ends the whole test, not just this row, because reports[0] would index an empty vector.
      ASSERT_FALSE(reports.empty()) << "expected a report";
      EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
      EXPECT_NE(reports[0].find("@event"), std::string::npos) << "the report names the event: " << reports[0];
    } else {
      // The streamed reports[0] is evaluated on failure alone, when the vector has an element.
      EXPECT_TRUE(reports.empty()) << reports[0];
    }
  }
}

// 1000123 is variable 3 of event 12 on the current map. Storage is nested as map, event, variable,
// and a write lengthens each level just far enough: map 3 gives 4 lists, event 12 gives 13,
// variable 3 gives 4 values.
TEST_F(VariableTest, MapSelfVariablesGrowOnWriteOnlyAndFollowTheOverride) {
  gMap.mapId = 3;
  EXPECT_EQ(gVariables.GetValue(1000123), 0);
  EXPECT_TRUE(gVariables.mapSelfVariables.empty()) << "a read creates no storage";
  gVariables.SetValue(1000123, 7);
  ASSERT_EQ(gVariables.mapSelfVariables.size(), 4u);
  ASSERT_EQ(gVariables.mapSelfVariables[3].size(), 13u);
  EXPECT_EQ(gVariables.mapSelfVariables[3][12], (std::vector<int32_t>{0, 0, 0, 7}));
  EXPECT_EQ(gVariables.GetValue(1100123), 7) << "the hundred-thousands digit is not used";
  gVariables.mapOverride = 1;
  EXPECT_EQ(gVariables.GetValue(1000123), 0) << "the override names map 1";
  EXPECT_EQ(gVariables.mapOverride, -1) << "the override applies once";
  EXPECT_EQ(gVariables.GetValue(1000123), 7);
  gVariables.mapOverride = 1;
  gVariables.GetValue(-5);
  EXPECT_EQ(gVariables.mapOverride, -1) << "a literal read drops the override too";
  // Reading and writing texts differ here: an override set before a text read is still pending and
  // would redirect a later map self variable.
  gVariables.mapOverride = 1;
  gVariables.GetString(3000000);
  EXPECT_EQ(gVariables.mapOverride, 1) << "a text read leaves it";
  gVariables.SetString(3000000, "x");
  EXPECT_EQ(gVariables.mapOverride, -1) << "a text write drops it";
  gMap.mapId = -1;
  gVariables.SetValue(1000005, 1);
  EXPECT_EQ(gVariables.GetValue(1000005), 0) << "without a map there is no place";
}

// A common event's texts are stored from index 0, so 15000709, event 7 and slot 9, is index 4.
// 15002005 is event 20, slot 5, and its write lengthens the outer list to 21. Integers act
// otherwise: the ladder's write to 15009901, event 99, is dropped without a report.
TEST_F(VariableTest, StringsGrowOnWriteOnly) {
  for (int i = 0; i < 3; ++i) gVariables.SetString(3000000 + i, "s");
  EXPECT_EQ(gVariables.GetString(3000009), "");
  EXPECT_EQ(gVariables.stringVariables.size(), 3u);
  gVariables.SetString(15000709, "late");
  EXPECT_EQ(gVariables.commonSelfStrings[7], (std::vector<std::string>{"", "", "", "", "late"}));
  gVariables.SetString(15002005, "beyond");
  EXPECT_EQ(gVariables.commonSelfStrings.size(), 21u) << "a text write grows the common events' lists";
  EXPECT_EQ(gVariables.GetString(15002005), "beyond");
  EXPECT_EQ(gVariables.GetString(15003005), "") << "an absent common event gives an empty text";
}

// The digits after the 8 give the upper bound, which is itself a permitted result: 8000001 gives 0
// or 1.
TEST_F(VariableTest, RandomIdsStayInTheirRange) {
  for (int i = 0; i < 200; ++i) {
    const int32_t one = gVariables.GetValue(8000001);
    EXPECT_TRUE(one == 0 || one == 1) << one;
    const int32_t most = gVariables.GetValue(8999999);
    EXPECT_TRUE(most >= 0 && most <= 999999) << most;
  }
}

// Sizes put in the system database reach the store through Reset, so each SizeVariableSets call is
// followed by one.
TEST_F(VariableTest, ResetSizesTheSetsFromTheSystemDatabase) {
  test::SizeVariableSets({500, 0});
  gVariables.Reset();
  EXPECT_EQ(gVariables.variableSets[0].size(), 500u);
  EXPECT_EQ(gVariables.variableSets[1].size(), 0u);
  EXPECT_EQ(gVariables.commonSelfInts.size(), 8u);
  EXPECT_EQ(gVariables.commonSelfStrings[7].size(), 5u);
  test::SizeVariableSets({500}, 15);
  gVariables.Reset();
  ASSERT_EQ(gVariables.variableSets.size(), 10u);
  for (const auto& set : gVariables.variableSets) EXPECT_TRUE(set.empty());
  // Place 0 already lies outside a set of size 0, so even the first normal variable is refused.
  gVariables.SetValue(2000000, 1);
  EXPECT_EQ(TakeReports().size(), 1u) << "every write to an empty set is reported";
}

// Without eight directions 1 and 3 fold to 2, and 7 and 9 to 8, except that a map event's 7 goes
// to 2. Merging the two branches would break that case. 5 becomes 2 even with a sheet of eight,
// where 1 and 9 pass unchanged.
TEST(NormalizeDirection, FoldsOddDirectionsWithoutAnEightDirectionSheet) {
  struct Case {
    int32_t value;
    bool mapEvent, eight;
    int32_t expect;
  } cases[] = {{7, true, false, 2}, {7, false, false, 8}, {9, false, false, 8}, {1, false, false, 2},
               {3, true, false, 2}, {5, false, true, 2}, {9, false, true, 9}, {1, true, true, 1},
               {4, true, false, 4}, {8, false, false, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeDirection(c.value, c.mapEvent, c.eight), c.expect)
        << c.value << " map event " << c.mapEvent << " eight " << c.eight;
  }
}

TEST_F(VariableTest, PartyFieldsClampTheDirectionAndKeepShadowsInTheSystem) {
  gBasicData.bytes[BYTE_SHEET_DIRECTIONS] = 4;
  gPlayer = Zere_Player();  // takes the sheet setting at construction
  gVariables.SetValue(9180006, 7);
  EXPECT_EQ(gVariables.GetValue(9180006), 8) << "the player without a sheet of eight faces 8";
  gVariables.SetValue(9180006, 0);
  EXPECT_EQ(gVariables.GetValue(9180006), 2) << "0 clamps to 1 and folds to 2";
  // The shadow is kept in 16 bits: 0x12345 loses its leading 1 and leaves 0x2345.
  gVariables.SetValue(9180005, 0x12345);
  EXPECT_EQ(gSystem.partySharedValue, int16_t(0x2345));
  gVariables.SetValue(9180000, 2000000000);  // tile X x 2 wraps instead of overflowing
  // 4000000000 wraps to -294967296. The expected value is also worked out in uint32_t, since
  // signed overflow is undefined.
  EXPECT_EQ(gPlayer.x, int32_t(uint32_t(2000000000) * 2u));
}

// A loaded 20 x 15 map of 32-pixel tiles, every tile passable.
void MakePlainMap() {
  gTileSize = 32;
  gMap.mapId = 1;
  // ResetLayers takes no size, so width and height are filled in ahead of it.
  gMap.mapData.info.width = 20;
  gMap.mapData.info.height = 15;
  gMap.mapData.ResetLayers();
  gMap.tileFlags.assign(64, 0);
  gMap.baseTileFlags = gMap.tileFlags;
  gMap.terrainTags.assign(64, 0);
}

// Writing a shift field moves the figure by the difference between the new and the old shift, and
// whole half-tiles are carried into its position. For the event, 10 x 16 + 20 = 180 pixels, kept
// as half-tile 11 and shift 4.
TEST_F(VariableTest, PixelShiftFieldsMoveByPixelsAcrossHalfTilesUntilAWall) {
  MakePlainMap();
  MapEventData data;
  data.id = 12;
  Zere_Event& event = gMap.events.emplace_back(data, gMap.mapId);
  event.MoveTo(10, 10, 1);
  gVariables.SetValue(9100127, 20);  // shift 0 -> 20: one half-tile (16 pixels) on, 4 pixels into the next
  EXPECT_EQ(gVariables.GetValue(9100122), 11) << "half-tile X";
  EXPECT_EQ(gVariables.GetValue(9100127), 4) << "shift X";
  EXPECT_EQ(event.drawnX, (11 * 16 + 4) * 4) << "drawn in quarter pixels";
  // The flags of base tile 2 sit at index 32 + 2, while the map cell below holds the plain 2.
  gMap.tileFlags[32 + 2] = 0x0F;  // base tile 2 blocks every direction
  gMap.mapData.Cell(0, 6, 5) = 2;  // half-tiles 12-13 of rows 10-11
  // Half-tile 12 is blocked, so a positive shift out of half-tile 11 falls back to 0 instead of
  // staying at the earlier 4.
  gVariables.SetValue(9100127, 10);  // 6 pixels on toward the wall
  EXPECT_EQ(gVariables.GetValue(9100122), 11);
  EXPECT_EQ(gVariables.GetValue(9100127), 0) << "the wall sends the shift back to its cell";
  gPlayer.MoveTo(3, 3, 1);
  gVariables.SetValue(9180008, 5);
  EXPECT_EQ(gVariables.GetValue(9180008), 5) << "the player's vertical shift";
  EXPECT_EQ(gVariables.GetValue(9180003), 3);
  // 3 x 16 + 5 = 53 pixels, less 8 is 45, which is 2 x 16 + 13: a shift below 0 is turned into a
  // positive one in the half-tile before.
  gVariables.SetValue(9180008, -3);  // 8 pixels up from 5: into the half-tile above
  EXPECT_EQ(gVariables.GetValue(9180003), 2);
  EXPECT_EQ(gVariables.GetValue(9180008), 13);
}

// The field write itself brings the event's page up to date. Were the page applied after the
// value, page 2's direction 8 and shadow 7 would replace the written 4 and 3.
TEST_F(VariableTest, ShadowAndDirectionOfAMapEventSettleItsPageFirst) {
  MakePlainMap();
  MapEventData data;
  data.id = 12;
  data.pages.resize(2);
  data.pages[1].conditions.flags[0] = 0x21;  // on, ==
  data.pages[1].conditions.leftCodes[0] = 2000005;
  data.pages[1].conditions.rightValues[0] = 1;
  data.pages[1].direction = 8;
  data.pages[1].options = {7, 0, 0};  // shadow 7
  Zere_Event& event = gMap.events.emplace_back(data, gMap.mapId);
  ASSERT_EQ(event.appliedPage, 0);
  gVariables.SetValue(2000005, 1);  // page 2 holds from now on
  gVariables.SetValue(9100126, 4);
  EXPECT_EQ(event.appliedPage, 1) << "the write refreshed the event first";
  EXPECT_EQ(gVariables.GetValue(9100126), 4) << "and then wrote the direction over page 2's";
  // Back to 0 before the event is rebuilt, or it would start on page 2 and the second half would
  // prove nothing.
  gVariables.SetValue(2000005, 0);
  // Assigned in place, so event still names the element in gMap.events that the ids reach.
  event = Zere_Event(data, gMap.mapId);
  ASSERT_EQ(event.appliedPage, 0);
  gVariables.SetValue(2000005, 1);
  gVariables.SetValue(9100125, 3);
  EXPECT_EQ(event.appliedPage, 1);
  EXPECT_EQ(gVariables.GetValue(9100125), 3) << "the shadow written over page 2's 7";
  EXPECT_EQ(gVariables.GetValue(9100120), 0) << "tile X of half-tile 0";
}

// For a database id the answer depends on the item's type, so the user database is filled first:
// item 0 is an integer, item 1 a text. Item 99 does not exist and counts as no integer, while a
// literal such as 500 counts as one.
TEST_F(VariableTest, IsIntegerVariableIdNamesTheStringPlaces) {
  gUserDatabase.types.assign(1, MakeDatabaseType({1000, 2000}, 2));
  for (int32_t id : {1600007, 9100019, 9180019, 9190009, 3000000, 15000105, 9900001, 1000000001, 1000000099}) {
    EXPECT_FALSE(IsIntegerVariableId(id)) << id;
  }
  for (int32_t id : {500, 2000000, 1250000, 1600004, 15000104, 1000000000}) {
    EXPECT_TRUE(IsIntegerVariableId(id)) << id;
  }
}

// An id here is 1100000000 + type x 1000000 + entry x 100 + item. The write to entry 50 extends
// the 10 entries to 51 without a report, whereas a value of the wrong kind for its item is refused
// with one.
TEST_F(VariableTest, DatabaseCellsGrowBeforeAWriteAndReportRefusals) {
  gChangeableDatabase.types.assign(3, MakeDatabaseType({1000, 2000}, 10));
  gVariables.SetValue(1102005000, 42);  // type 2, entry 50, item 0
  EXPECT_EQ(gChangeableDatabase.GetEntryCount(2), 51);
  EXPECT_EQ(gVariables.GetValue(1102005000), 42);
  EXPECT_TRUE(TakeReports().empty());
  gVariables.SetValue(1102005001, 1);  // item 1 holds text
  std::vector<std::string> reports = TakeReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports.back().find("可変DBの「変数」を格納すべき場所に「文字列変数」"), std::string::npos) << reports.back();
  gVariables.SetString(1102000001, "name");
  EXPECT_EQ(gVariables.GetString(1102000001), "name");
  gVariables.SetString(1102000000, "no");
  reports = TakeReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports.back().find("格納先 1102000000"), std::string::npos) << reports.back();
  Database snapshot;
  snapshot.types.assign(1, MakeDatabaseType({1000}, 1));
  // The read below has to pass the snapshot too, or it would look in gChangeableDatabase.
  gVariables.SetValue(1100000000, 9, &snapshot);
  EXPECT_EQ(snapshot.ReadInt(0, 0, 0), 9) << "a passed database stands in for the changeable one";
  EXPECT_EQ(gVariables.GetValue(1100000000, &snapshot), 9);
}

// At data version 318 a read of entry 5 extends 2 entries to 6; at 319 a read of entry 9 leaves
// them at 6. The values read are ignored, as the entry count is what differs.
TEST_F(VariableTest, OldDataGrowsTheChangeableDatabaseOnRead) {
  gChangeableDatabase.types.assign(1, MakeDatabaseType({1000}, 2));
  gDataVersion = 318;
  gVariables.GetValue(1100000500);
  EXPECT_EQ(gChangeableDatabase.GetEntryCount(0), 6);
  gDataVersion = 319;
  gVariables.GetValue(1100000900);
  EXPECT_EQ(gChangeableDatabase.GetEntryCount(0), 6);
}

// The second argument is the common event that a relative id belongs to: 1600004 with 6 is slot 4
// of common event 6, and -1 gives no place. The absolute 15000204 ignores it. The pointers lead
// into vectors, so one that is kept becomes invalid when its vector reallocates.
TEST_F(VariableTest, ResolvePointerGivesFixedStorageOnly) {
  EXPECT_EQ(gVariables.ResolvePointer(2000005, 3), &gVariables.variableSets[0][5]);
  EXPECT_EQ(gVariables.ResolvePointer(2000500, 3), nullptr);
  EXPECT_EQ(gVariables.ResolvePointer(15000204, 0), &gVariables.commonSelfInts[2][4]);
  EXPECT_EQ(gVariables.ResolvePointer(1600004, 6), &gVariables.commonSelfInts[6][4]);
  EXPECT_EQ(gVariables.ResolvePointer(1600004, -1), nullptr);
  for (int32_t id : {1600007, 3000000, 1000000, 15000105, 9000000, 8000005}) {
    EXPECT_EQ(gVariables.ResolvePointer(id, 0), nullptr) << id;
  }
  gSystemDatabase.types[3] = MakeDatabaseType({1000, 2000}, 2);
  EXPECT_NE(gVariables.ResolvePointer(1303000100, 0), nullptr);
  EXPECT_EQ(gVariables.ResolvePointer(1303000101, 0), nullptr) << "a text item has no integer";
  EXPECT_EQ(gVariables.ResolvePointer(1303000500, 0), nullptr) << "a missing entry";
}

// leftCodes holds an id and rightValues a number. The id is looked up at the time of the test, so
// the same conditions turn false once the variable goes from 42 to 41.
TEST_F(VariableTest, MapPagesReadTheirConditionsThroughTheStore) {
  gVariables.SetValue(2000005, 42);
  PageConditions conditions;
  conditions.flags[0] = 0x21;  // on, operator ==
  conditions.leftCodes[0] = 2000005;
  conditions.rightValues[0] = 42;
  EXPECT_TRUE(TestPageConditions(conditions, 3));
  gVariables.SetValue(2000005, 41);
  EXPECT_FALSE(TestPageConditions(conditions, 3));
}

}  // namespace
