// The map commands the dispatcher carries out itself: chip attributes, the tileset change and the shake.

#include <gtest/gtest.h>

#include "data/basic_data.h"
#include "interpreter/interpreter_harness.h"
#include "map/zere_map.h"
#include "state/data_version.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"

namespace {

using test::Command;
using test::Program;

class MapCommandsTest : public test::InterpreterTest {
 protected:
  // The table of 64 entries has room for the highest index the cases address, 37.
  MapCommandsTest() { gMap.tileFlags.assign(64, 0); }
  void Run(EventCommand command) {
    // A test may call this several times; clearing the events first keeps those of an earlier run
    // out of the next one.
    gMap.events.clear();
    RunMain(Program({std::move(command)}));
  }
};

TEST_F(MapCommandsTest, ChipAttributesAddressTheFlagTable) {
  struct Case {
    const char* what;
    // Together with the chip-offset mode these decide how the argument becomes an index. The mode
    // adds one to the result: chip number 9 goes from 33 to 34, and the variable of 20 from 36 to
    // 37.
    int32_t dataVersion, utf8;
    std::vector<int32_t> args;
    int32_t index;
    int32_t chipOffsetMode = 0;
  } cases[] = {
      {"a chip number is converted", 10000, 1, {240, 9, 77}, 33},
      {"a variable of 20 in a game of data version 225 addresses 36", 225, 1, {240, 2000000, 77}, 36},
      {"a variable of 20 in a newer UTF-8 game addresses 20", 10000, 1, {240, 2000000, 77}, 20},
      {"a variable of 20 in a newer game without UTF-8 addresses 36", 10000, 0, {240, 2000000, 77}, 36},
      {"the chip-offset mode addresses 37 for the variable of data version 225", 225, 1, {240, 2000000, 77}, 37, 1},
      {"the chip-offset mode addresses 34 for chip number 9", 10000, 1, {240, 9, 77}, 34, 1},
  };
  // An argument of 2000000 stands for this variable, so those cases address by the value 20 and
  // not by a literal chip number.
  gVariables.SetValue(2000000, 20);
  for (const Case& c : cases) {
    // Two cases address index 36, so a 77 left by the earlier one would let the later one pass
    // without a write.
    gMap.tileFlags.assign(64, 0);
    gDataVersion = c.dataVersion;
    gBasicData.utf8 = c.utf8;
    gSystem.chipOffsetMode = c.chipOffsetMode;
    gSceneController.tileAttributesDirty = 0;
    Run(Command(c.args));
    EXPECT_EQ(gMap.tileFlags[size_t(c.index)], 77) << c.what;
    EXPECT_EQ(gSceneController.tileAttributesDirty, 1) << c.what;
  }
  // The saved table differs from the current one, which still holds the 77 of the last case, so
  // equality afterwards proves the copy.
  gMap.baseTileFlags.assign(64, 5);
  gSystem.chipOffsetMode = 0;
  Run(Command({240, -1000000}));
  EXPECT_EQ(gMap.tileFlags, gMap.baseTileFlags) << "-1,000,000 restores the saved table";
  Run(Command({240, 2000001, 9}));  // index 0 is inside; a variable of -3 is not
  // The last case left data version 10000 with UTF-8 on, where a variable is used without an
  // offset. The index is therefore -3, outside the table, and the command must skip it without a
  // report.
  gVariables.SetValue(2000001, -3);
  Run(Command({240, 2000001, 9}));
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MapCommandsTest, ATilesetChangeTakesTheTilesetsFlagsAndTags) {
  // Two tilesets make 0 and 1 the valid numbers; the 2 used below is the first one past the end.
  gMap.tileSets.resize(2);
  gMap.tileSets[1].flags.assign(10, 4);
  gMap.tileSets[1].tags.assign(10, 2);
  Run(Command({241, 1}));
  // The table takes the tileset's length as well as its values: 10 entries replace the 64 of the
  // fixture.
  EXPECT_EQ(gMap.tileFlags, std::vector<int32_t>(10, 4));
  EXPECT_EQ(gMap.baseTileFlags, std::vector<int32_t>(10, 4));
  EXPECT_EQ(gSceneController.tilesetReloadRequest, 1);
  gSceneController.tilesetReloadRequest = 0;
  Run(Command({241, 2}));
  EXPECT_EQ(gSceneController.tilesetReloadRequest, 0) << "a tileset that is not loaded changes nothing";
}

TEST_F(MapCommandsTest, TheChipOffsetModeAsksTileChangesForTheExtraLayerReload) {
  gMap.tileSets.resize(2);
  gMap.mapData.info.width = gMap.mapData.info.height = 4;
  // The layers are sized from the width and height, so those have to be set first.
  gMap.mapData.ResetLayers();
  // The mode doubles as the expected value of `tileRowsDirty`: 0 leaves it clear, 1 sets it.
  for (int32_t mode : {0, 1}) {
    gSystem.chipOffsetMode = mode;
    gSystem.tileRenderValue = 1;  // the tile mask of command 290 does not ask for it
    gSceneController.tileRowsDirty = 0;
    Run(Command({241, 1}));
    EXPECT_EQ(gSceneController.tileRowsDirty, mode) << "tileset change, mode " << mode;
    // Tileset 1 has no flags here, so the change above left the flag table empty; it is filled
    // again before the chip command runs.
    gMap.tileFlags.assign(64, 0);
    // Chip number 8 is stored as 0, so the cell starts at another value to make the write visible.
    gMap.mapData.Cell(0, 0, 0) = 5;
    gSceneController.tileRowsDirty = 0;
    Run(Command({242, 1, 0, 0, 1, 1, 8}));  // layer 1, cell (0, 0): chip number 8
    EXPECT_EQ(gMap.mapData.Cell(0, 0, 0), 0) << "the chip was put";
    EXPECT_EQ(gSceneController.tileRowsDirty, mode) << "chip change, mode " << mode;
  }
  gSystem.tileRenderValue = 0;
}

TEST_F(MapCommandsTest, ShakesStartOnOneAxisAndStopOnBoth) {
  // The hexadecimal digits are separate fields. The lowest is the exponent of the power (5 gives
  // 32, 3 gives 8), the middle one sets the speed (2 gives 4, 1 gives 2), and the highest selects
  // Y for 0, X for 1 and stop for 2. A length of 30 leaves 31 in the counter after the run.
  Run(Command({280, 0x125, 30}));
  EXPECT_EQ(gMap.shakePowerX, 32);
  EXPECT_EQ(gMap.shakeSpeedX, 4);
  EXPECT_EQ(gMap.shakeDirX, 1);
  EXPECT_EQ(gMap.shakeFramesX, 31);
  EXPECT_EQ(gMap.shakeFramesY, 0);
  Run(Command({280, 0x013, 5}));
  EXPECT_EQ(gMap.shakePowerY, 8);
  EXPECT_EQ(gMap.shakeSpeedY, 2);
  EXPECT_EQ(gMap.shakeFramesY, 6);
  // Running a command also lets a map frame pass, so an untouched shake still loses one frame.
  const int32_t framesBefore = gMap.shakeFramesX;
  Run(Command({280, 0x300, 5}));
  EXPECT_EQ(gMap.shakeFramesX, framesBefore - 1) << "other modes do nothing (the map's frame counts one)";
  Run(Command({280, 0x200}));
  EXPECT_EQ(gMap.shakeFramesX, 0);
  EXPECT_EQ(gMap.shakeFramesY, 0);
}

}  // namespace
