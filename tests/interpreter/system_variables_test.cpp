// System variables and system strings: the written values that the store keeps, clamps and defaults, the
// store of a snapshot against the live one, and the texts of the running game.

#include <gtest/gtest.h>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "map/backdrop_layer.h"
#include "map/zere_player.h"
#include "state/data_version.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "variables/zere_variables.h"
#include "support/fresh_game.h"

namespace {

// System variable n is addressed through GetValue and SetValue as 9000000 + n, and system string n
// as 9900000 + n. SetSystemVariable and GetSystemVariable take the bare n instead. The tests write
// through one of these routes, then read back the same way or look at the gSystem,
// gSceneController or gPlayer field behind the number.
constexpr int32_t kSys = 9000000;
constexpr int32_t kSysString = 9900000;

// Making gSystem the owner turns gVariables into the live store, in contrast to the snapshot
// stores built in some tests. Data version 10000 lies above the gate at 230, and tile size 32
// enters the player positions computed in the last test.
class SystemVariableTest : public test::FreshGameTest {
 protected:
  SystemVariableTest() {
    gTileSize = 32;
    gScreenScale = 2;
    gDataVersion = 10000;
    gVariables.owner = &gSystem;
  }
};

TEST_F(SystemVariableTest, WritesAreClampedOrDefaultedAsTheTableSays) {
  struct Case {
    // Three outcomes are mixed here. A refused value may become a default (-1 into 1 reads 16) or
    // be clamped to a limit (7 into 22 reads 3), while narrow fields wrap: 70000 - 65536 = 4464
    // and 200 - 256 = -56.
    int32_t n, written, read;
  } cases[] = {
      {1, -1, 16},  {2, -1, 304}, {3, -1, 320}, {4, -1, 85},  {1, 7, 7},
      {5, 70000, 4464},  // a 16-bit field keeps the low bits
      {14, 200, -56},    // an 8-bit field reads sign-extended
      {15, 0, 1},   {16, -4, 1},  {22, 7, 3},   {22, -2, 0},  {23, -3, 0},  {42, 9, 3},
      {74, -1, 1},  {74, 0, 0},   {100, -5, 0}, {102, 80, 80}, {122, 2, 1},  {123, -1, 0},
      {125, 0, 1},  {125, 11, 10}, {129, 20000, 10000}, {131, -200000, -99999},
      {134, 5, 1},  {134, 0, 0},  {135, -1, 0}, {146, 9, 1},  {120, 7, 2},  {120, -1, 0},
      {87, 12, 12}, {91, -3, -3}, {26, 8, 8},   {33, 1, 1},   {33, 5, 2},
  };
  for (const Case& c : cases) {
    gVariables.SetValue(kSys + c.n, c.written);
    EXPECT_EQ(gVariables.GetValue(kSys + c.n), c.read) << "system variable " << c.n << " <- " << c.written;
  }
  EXPECT_FLOAT_EQ(gSystem.drawRatio, 0.25f);
}

TEST_F(SystemVariableTest, UnnamedIndicesReadMinusOneAndIgnoreWrites) {
  // The bare-index calls are needed here, since adding -1 to kSys would give an address below the
  // system variable range.
  for (int32_t n : {34, 58, 86, 99, 147, 99999, -1}) {
    gVariables.SetSystemVariable(n, 5);
    EXPECT_EQ(gVariables.GetSystemVariable(n), -1) << n;
  }
  // These indices read 0, not the -1 of an unnamed index.
  for (int32_t n : {113, 114, 143}) EXPECT_EQ(gVariables.GetValue(kSys + n), 0) << n;
  // Read-only fields keep their value.
  gSystem.framesPerSecond = 58;
  gVariables.SetValue(kSys + 31, 3);
  gVariables.SetValue(kSys + 24, 3);
  EXPECT_EQ(gVariables.GetValue(kSys + 31), 58);
  EXPECT_EQ(gVariables.GetValue(kSys + 24), 0);
}

TEST_F(SystemVariableTest, ChoiceMarginsTakeWritesOnlyFromVersion230) {
  // A marker that neither write uses, so the field shows whether a write arrived: version 229
  // drops it and 230 stores it.
  gSystem.choiceCursorValueA = -999;
  gDataVersion = 229;
  gVariables.SetValue(kSys + 26, 12);
  EXPECT_EQ(gSystem.choiceCursorValueA, -999);
  gDataVersion = 230;
  gVariables.SetValue(kSys + 26, 12);
  EXPECT_EQ(gSystem.choiceCursorValueA, 12);
}

TEST_F(SystemVariableTest, ClockSettingWritesDoNotTouchFollowerShadows) {
  // Filled with -1 so that a stray write of 1 or 3600 into the first element would show.
  gSystem.valueList.assign(5, -1);
  gVariables.SetValue(kSys + 75, 1);
  gVariables.SetValue(kSys + 83, 3600);
  EXPECT_EQ(gSystem.valueList[0], -1);
  EXPECT_EQ(gVariables.GetValue(kSys + 75), 0);
  EXPECT_EQ(gVariables.GetValue(kSys + 83), 0);
  // The current date and time differ from run to run, so just their ranges can be checked.
  const int32_t month = gVariables.GetValue(kSys + 78), hour = gVariables.GetValue(kSys + 80);
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(hour, 0);
  EXPECT_LE(hour, 23);
  EXPECT_GE(gVariables.GetValue(kSys + 77), 2000);
}

TEST_F(SystemVariableTest, SnapshotStoreWritesItsRecordExceptLiveFields) {
  // A copy with a store of its own: the owner pointer decides which record a write reaches.
  Zere_System snapshot = gSystem;
  Zere_Variables store;
  store.owner = &snapshot;
  // The snapshot takes 5 as it is, whereas the same write through the live store is limited to 2.
  // The live mode and draw ratio must not follow the snapshot.
  store.SetSystemVariable(33, 5);
  EXPECT_EQ(snapshot.frameSkipMode, 5);
  EXPECT_EQ(gSystem.frameSkipMode, 2);
  EXPECT_FLOAT_EQ(gSystem.drawRatio, 0.25f);

  store.SetSystemVariable(0, 44);  // the snapshot's own field
  EXPECT_EQ(snapshot.systemValue0, 44);
  EXPECT_EQ(gSystem.systemValue0, 0);

  // Variable 22 goes to gSystem even through a snapshot's store, so writing to a snapshot is not
  // free of effects on the running game.
  store.SetSystemVariable(22, 2);  // a live field
  EXPECT_EQ(gSystem.choiceWindowValue, 2);
  EXPECT_EQ(snapshot.choiceWindowValue, 0);

  Zere_Variables ownerless;
  ownerless.owner = nullptr;
  EXPECT_EQ(ownerless.GetSystemVariable(0), 0);
  ownerless.SetSystemVariable(0, 9);  // nothing to write into
}

TEST_F(SystemVariableTest, RandomSeedIsReadAndSet) {
  gVariables.SetValue(kSys + 110, 12345);
  EXPECT_EQ(gVariables.GetValue(kSys + 110), 12345);
  gVariables.SetValue(kSys + 110, 0);  // reseeds from the clock
  // Zero is a request for a new seed and not a seed itself, so a caller has to read the variable
  // back to learn which one was chosen.
  EXPECT_NE(gVariables.GetValue(kSys + 110), 0);
}

TEST_F(SystemVariableTest, SystemStringsReadAndStoreWhereTheTableSays) {
  gSceneController.lastMessageText = "hello";
  gSceneController.choiceTexts[9] = "tenth";
  // String 25 mirrors the last message and refuses writes, so "hello" must survive this.
  gVariables.SetString(kSysString + 25, "ignored");
  EXPECT_EQ(gVariables.GetString(kSysString + 25), "hello");
  EXPECT_EQ(gVariables.GetString(kSysString + 49), "tenth");
  EXPECT_EQ(gVariables.GetString(kSysString + 50), "");

  gVariables.SetString(kSysString + 26, "before");
  EXPECT_EQ(gSystem.systemString1, "before");
  // Cleared first so that the 1 checked below can come from the write to string 30, which has to
  // flag the new panorama as well as store its name.
  gSceneController.panoramaChanged = 0;
  gVariables.SetString(kSysString + 30, "Panorama/sky.png");
  EXPECT_EQ(gVariables.GetString(kSysString + 30), "Panorama/sky.png");
  EXPECT_EQ(gSceneController.panoramaChanged, 1);

  // Numbers without a string behind them drop the write and read as empty text.
  for (int32_t n : {0, 7, 99, 100000 - 1}) {
    gVariables.SetString(kSysString + n, "x");
    EXPECT_EQ(gVariables.GetString(kSysString + n), "") << n;
  }
}

TEST_F(SystemVariableTest, CharacterGraphicTextIsCleanedOfEscapesAndDoubledSlashes) {
  struct Case {
    // The literal is split before "b" because b is a hex digit and would otherwise be taken into
    // the \x01 escape. The three control bytes end up as a single slash. Four slashes must also
    // shrink to one, which a single pass turning each pair into one slash would not achieve, as it
    // leaves two.
    std::string written, stored;
  } cases[] = {{std::string("a\x01\x02\x01" "b", 5), "a/b"}, {"Chara//x.png", "Chara/x.png"},
               {"a////b", "a/b"}};
  for (const Case& c : cases) {
    gVariables.SetString(kSysString + 10, c.written);
    EXPECT_EQ(gVariables.GetString(kSysString + 10), c.stored);
  }
}

}  // namespace

namespace {

TEST_F(SystemVariableTest, KeyConfigurationIsReadAndAssignedThroughTheStore) {
  gTestPlay = 0;
  const int32_t confirm = gVariables.GetValue(kSys + 52), cancel = gVariables.GetValue(kSys + 53);
  // Codes that cannot be assigned leave the slot's present key in place.
  for (int32_t refused : {0, 99, 356}) {
    gVariables.SetValue(kSys + 53, refused);
    EXPECT_EQ(gVariables.GetValue(kSys + 53), cancel) << refused;
  }
  // Swapping keeps the two slots on different keys; a plain overwrite would leave both on the same
  // code and lose the other one.
  gVariables.SetValue(kSys + 53, confirm);  // slot 0's code: the two slots swap
  EXPECT_EQ(gVariables.GetValue(kSys + 53), confirm);
  EXPECT_EQ(gVariables.GetValue(kSys + 52), cancel);

  // Pad codes count up from 301 as the mask shifts left from 16, so 305 is stored as 16 << 4 =
  // 256. Variables 55, 56 and 57 belong to padSlots 0, 1 and 2.
  EXPECT_EQ(gVariables.GetValue(kSys + 55), 301);  // pad mask 16
  gVariables.SetValue(kSys + 56, 305);
  EXPECT_EQ(gSystem.padSlots[1], 16 << 4);
  EXPECT_EQ(gVariables.GetValue(kSys + 56), 305);
  gSystem.padSlots[2] = 3;  // two buttons: no single code
  EXPECT_EQ(gVariables.GetValue(kSys + 57), 0);
  EXPECT_FALSE(gVariables.GetString(kSysString + 1).empty());
}

TEST_F(SystemVariableTest, MainInterpreterStateReadsZeroWhileIdle) {
  EXPECT_EQ(gVariables.GetValue(kSys + 13), 0);
}

TEST_F(SystemVariableTest, FogAndPanoramaNumbersSwitchTheImageAtOnceSoLaterSpeedsStay) {
  // Backdrop entry 3 of the system database: no file, scroll speeds 5 and 6.
  gSystemDatabase.types.assign(14, DatabaseType());
  // Type 13 gets four entries, which makes entry 3 the last valid one. Its fields 1 and 2 receive
  // the horizontal and vertical speeds.
  gSystemDatabase.types[13] = test::MakeDatabaseType({2000, 1000, 1001, 1002}, 4);
  gSystemDatabase.WriteInt(13, 3, 1, 5);
  gSystemDatabase.WriteInt(13, 3, 2, 6);
  BackdropLayer fog, panorama;
  gSceneController.fogLayer = &fog;
  gSceneController.panoramaLayer = &panorama;
  gVariables.SetValue(kSys + 61, 3);
  EXPECT_EQ(fog.shownNumber, 3) << "the fog switched with the write";
  EXPECT_EQ(gSystem.fogScrollX, 5);
  // Order matters: the image number was written first and loaded speed 5. If the switch waited for
  // DrawFog, that load would then overwrite this 9.
  gVariables.SetValue(kSys + 62, 9);
  gVariables.SetValue(kSys + 66, 3);
  EXPECT_EQ(panorama.shownNumber, 3);
  gVariables.SetValue(kSys + 68, -2);
  fog.DrawFog();
  panorama.DrawPanorama();
  EXPECT_EQ(gSystem.fogImage, 3);
  EXPECT_EQ(gSystem.fogScrollX, 9) << "the speed written after the number stays through the draw";
  EXPECT_EQ(gSystem.fogScrollY, 6);
  EXPECT_EQ(gSystem.panoramaScrollX, 5);
  EXPECT_EQ(gSystem.panoramaScrollY, -2);
  // A snapshot's store keeps the number in its own record; the live layers stay as they are.
  Zere_System snapshot;
  Zere_Variables store;
  store.owner = &snapshot;
  store.SetValue(kSys + 61, 0);
  EXPECT_EQ(snapshot.fogImage, 0);
  EXPECT_EQ(fog.shownNumber, 3);
  // Both layers are locals of this test, so the global pointers must be cleared before they go out
  // of scope.
  gSceneController.fogLayer = gSceneController.panoramaLayer = nullptr;
}

TEST_F(SystemVariableTest, DownloadStatusAndPlayerBetweenCells) {
  EXPECT_EQ(gVariables.GetValue(kSys + 51), -1) << "no download yet";
  gSceneController.downloadResult = 404;
  EXPECT_EQ(gVariables.GetValue(kSys + 51), 404);
  gPlayer.x = 4, gPlayer.y = 6, gPlayer.shiftX = gPlayer.shiftY = 0;
  // A half-tile is 16 pixels, or 64 quarter pixels, so cell 4 lies at 256 and cell 6 at 384.
  gPlayer.drawnX = 4 * 32 * 2, gPlayer.drawnY = 6 * 32 * 2;  // quarter pixels of half-tiles 4, 6
  EXPECT_EQ(gVariables.GetValue(kSys + 35), 0);
  EXPECT_EQ(gPlayer.betweenCells, 0);
  // The drawn position becomes 256 + 12 = 268 while the cell still gives 256, and that difference
  // counts as being between cells.
  gPlayer.drawnX += 4 * 3;  // three pixels toward the next cell, no pixel shift
  EXPECT_EQ(gVariables.GetValue(kSys + 35), 1);
  EXPECT_EQ(gPlayer.betweenCells, 1) << "the read is kept as the player's flag";
  // The shift is in whole pixels and counts toward the expected position: 256 + 3 * 4 = 268
  // matches the drawn one again. The flag in gPlayer follows when variable 35 is read, so the read
  // has to come before the flag check.
  gPlayer.shiftX = 3;  // the same three pixels as a shift: on its cell
  EXPECT_EQ(gVariables.GetValue(kSys + 35), 0);
  EXPECT_EQ(gPlayer.betweenCells, 0);
}

}  // namespace
