// The live system variables and strings that the runtime's sources answer: the map view's scroll, the
// background sounds' volumes and tempos, the stored screen size, the tile size, the window's zoom and
// screen mode with the re-creation of the graphics, the mouse, and the pad.

#include <gtest/gtest.h>

#include "data/basic_data.h"
#include "data/common_event.h"
#include "interpreter/main_interpreter.h"
#include "map/zere_map.h"
#include "platform/input/scripted_devices.h"
#include "platform/platform.h"
#include "runtime/graphics_recreation.h"
#include "sound/sound_manager.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"
#include "text/font_cache.h"
#include "support/hidden_window.h"
#include "variables/zere_variables.h"

namespace {

// System variable n is addressed as 9000000 + n, so Get(104) reads variable 9000104.
constexpr int32_t kSys = 9000000;

class SystemValueSourceTest : public test::FreshGameTest {
 protected:
  // The expected numbers below rest on tiles of 32 pixels and a scale of 1. With gSystem as the
  // owner the variables act on the live game; tests of a snapshot point the owner at a record of
  // their own.
  SystemValueSourceTest() {
    gTileSize = 32;
    gScreenScale = 1;
    gVariables.owner = &gSystem;
  }
  static int32_t Get(int32_t n) { return gVariables.GetValue(kSys + n); }
  static void Set(int32_t n, int32_t v) { gVariables.SetValue(kSys + n, v); }
  static void MapSize(int32_t w, int32_t h, bool loops) {
    gMap.mapData.info.width = w;
    gMap.mapData.info.height = h;
    gMap.loopsX = gMap.loopsY = loops ? 1 : 0;
  }
};

// The map keeps its scroll in quarter pixels while the variables speak in pixels. Width 50 leaves
// 50 - 20 = 30 tiles of room, which is 960 pixels, stored as 3840. Height 40 leaves 25 tiles or
// 800 pixels, plus the one extra pixel the vertical limit allows: 801, stored as 3204.
TEST_F(SystemValueSourceTest, ScrollPositionWritesClampAndReadsWrap) {
  struct Case {
    const char* what;
    int32_t width, height;
    bool loops;
    int32_t n, written, stored, read;
  } cases[] = {
      {"a non-looping map of width 20 has no room", 20, 15, false, 104, 2000, 0, 0},
      {"width 50 stops at 30 tiles", 50, 15, false, 104, 2000, 3840, 960},
      {"below 0", 50, 15, false, 104, -5, 0, 0},
      {"height 40 stops at 25 tiles and a pixel", 20, 40, false, 105, 5000, 3204, 801},
      {"a looping map reaches back 10 tiles", 30, 15, true, 104, -1000, (1 - 320) * 4, -319},
      {"a looping map goes up to 7.5 tiles and a pixel", 20, 30, true, 105, -1000, -241 * 4, -241},
      {"a map of width 0 reads 0", 0, 0, false, 104, 77, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapSize(c.width, c.height, c.loops);
    Set(c.n, c.written);
    EXPECT_EQ(c.n == 104 ? gMap.displayX : gMap.displayY, c.stored);
    EXPECT_EQ(Get(c.n), c.read);
  }
  MapSize(0, 0, false);
  // Set directly, since a write through the variable would be clamped to 0 and the read would
  // never meet a scroll on a map without size.
  gMap.displayX = gMap.displayY = 4000;
  EXPECT_EQ(Get(104), 0) << "no division by a map of no size";
  EXPECT_EQ(Get(105), 0);
  MapSize(30, 20, true);
  // Also past the write's clamp: the map is 960 pixels wide, so 1060 has to come back as 100.
  gMap.displayX = 4 * (30 * 32 + 100);  // one loop and 100 pixels on
  EXPECT_EQ(Get(104), 100);
  // The last full screen starts at 960 - 640 = 320; 700 lies beyond it and reads as -260, while
  // the 100 above lies before it and stays positive.
  gMap.displayX = 4 * 700;  // past the last screen (20 tiles = 640): counted back one map width
  EXPECT_EQ(Get(104), 700 - 960);
}

// The map has 960 pixels of horizontal room, so a live write of 320 would be accepted; a scroll
// still at 0 means the write was ignored, not clamped.
TEST_F(SystemValueSourceTest, ScrollWritesOfASnapshotStoreLeaveTheLiveMap) {
  MapSize(50, 40, false);
  Zere_System snapshot;
  gVariables.owner = &snapshot;
  Set(104, 320);
  EXPECT_EQ(gMap.displayX, 0);
}

// The volume heard is the scene's percentage times the correction in the record. Variable 95
// changes the first factor for the BGM, 101 the second for the BGS, and both recompute the playing
// volume at once.
TEST_F(SystemValueSourceTest, BackgroundVolumesRampAndCorrectionsFollowTheLiveStore) {
  SoundManager& m = gSoundManager;
  gSystem.bgmMasterVolume = 80;
  m.bgmVolume = 64;
  // No fade is running, so the write starts a ramp of 3 steps from the old volume 64 to 50 x 80 /
  // 100 = 40.
  m.bgmFadeCounter = -1;
  Set(95, 50);
  EXPECT_EQ(Get(95), 50);
  EXPECT_EQ(gSceneController.bgmVolumePercent, 50);
  EXPECT_EQ(m.bgmVolume, 40) << "50 % of the correction 80";
  EXPECT_EQ(m.oldBgmVolume, 64);
  EXPECT_EQ(m.bgmStartVolume, 64);
  EXPECT_EQ(m.bgmFadeCounter, 3);
  EXPECT_EQ(m.bgmFadeLength, 3);

  // A fade with 7 steps left is under way, so the new volume 60 x 50 / 100 = 30 is taken over
  // without restarting the counter.
  m.bgsFadeCounter = 7;
  gSceneController.bgsVolumePercent = 60;
  m.bgsVolume = 60;
  Set(101, 50);
  EXPECT_EQ(m.bgsVolume, 30);
  EXPECT_EQ(m.oldBgsVolume, 60);
  EXPECT_EQ(m.bgsFadeCounter, 7) << "a running fade is kept";
  EXPECT_EQ(Get(101), 50);

  Zere_System snapshot;
  gVariables.owner = &snapshot;
  // Applied to the live sound this would give 60 x 10 / 100 = 6; the correction lands in the
  // snapshot alone.
  Set(101, 10);
  EXPECT_EQ(m.bgsVolume, 30) << "a snapshot's correction leaves the playing sound";
  EXPECT_EQ(snapshot.bgsMasterVolume, 10);
  Set(98, 150);
  EXPECT_EQ(Get(98), 150) << "tempos are live whatever the store";
  EXPECT_EQ(m.bgsPitch, 150);
}

TEST_F(SystemValueSourceTest, ValuesOfTheGameData) {
  InitBasicData();
  struct Case {
    int16_t width, height;
    int32_t code;
  } sizes[] = {{320, 240, 0}, {640, 480, 1}, {800, 600, 2}, {1280, 720, -1}, {640, 240, -1}};
  // Width and height must match as a pair: 640 x 240 is made of two known numbers and still gives
  // -1.
  for (const Case& c : sizes) {
    gBasicData.shorts[SHORT_SCREEN_WIDTH] = c.width;
    gBasicData.shorts[SHORT_SCREEN_HEIGHT] = c.height;
    EXPECT_EQ(Get(84), c.code) << c.width << " x " << c.height;
  }
  gBasicData.bytes[BYTE_TILE_SIZE] = 40;
  EXPECT_EQ(Get(118), 40);
  // Read as unsigned, the same byte would give 253.
  gBasicData.bytes[BYTE_TILE_SIZE] = -3;
  EXPECT_EQ(Get(118), -3) << "a signed byte";
  gSoftModeFlag = 1;
  EXPECT_EQ(Get(85), 1);
  gSoftModeFlag = 0;
  EXPECT_EQ(Get(85), 0);
  const int32_t ms = Get(30);
  EXPECT_GE(ms, 0);
  EXPECT_LE(ms, 1999);
}

TEST_F(SystemValueSourceTest, ANewFontThicknessEmptiesTheFontCache) {
  gSystem.fontThickness = 5;
  // The counter serves as a marker: 7 survives as long as the cache is not emptied, and emptying
  // it sets 0.
  gFontCache.createdSinceClear = 7;
  Set(125, 5);
  EXPECT_EQ(gFontCache.createdSinceClear, 7) << "the same thickness keeps the fonts";
  // 11 is above the limit and reads back as 10, but it still counts as a change from 5.
  Set(125, 11);
  EXPECT_EQ(gFontCache.createdSinceClear, 0);
  EXPECT_EQ(Get(125), 10);
}

TEST_F(SystemValueSourceTest, PadStringsAndMouseWrites) {
  platform::ScriptedDevices devices;
  platform::SetScriptedDevices(&devices);
  EXPECT_EQ(gVariables.GetString(9900071), "") << "no pad";
  EXPECT_EQ(gVariables.GetString(9900070), "");
  devices.padPresent = true;
  devices.padType = 4;
  EXPECT_EQ(gVariables.GetString(9900071), "PS_DUAL_SHOCK_4");
  devices.padType = 12;
  EXPECT_EQ(gVariables.GetString(9900071), "?????");
  // A write moves the previous position along with the current one, so the jump does not look like
  // a mouse movement on the next comparison.
  Set(71, 33);
  Set(72, 44);
  EXPECT_EQ(gInput.mouseX, 33);
  EXPECT_EQ(gInput.mousePrevX, 33);
  EXPECT_EQ(gInput.mouseY, 44);
  EXPECT_EQ(gInput.mousePrevY, 44);
  EXPECT_EQ(Get(71), 33);
  gInput.mousePrevY = 5;
  Set(74, 0);
  EXPECT_FALSE(devices.cursorVisible);
  Set(74, 1);
  EXPECT_TRUE(devices.cursorVisible);
  // The platform holds a pointer to the local devices, so they are detached before the object goes
  // out of scope.
  platform::SetScriptedDevices(nullptr);
}

class SystemWindowValueTest : public SystemValueSourceTest {
 protected:
  // When the window cannot be opened, the fatal failure keeps the test body from running;
  // googletest still calls TearDown.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(test::OpenHiddenWindow(320, 240)); }
  void TearDown() override { platform::PlatformQuit(); }
};

TEST_F(SystemWindowValueTest, ZoomAndScreenModeRecreateTheGraphicsOnlyAcrossFullScreen) {
  gScreenWidth = 320;
  gScreenHeight = 240;
  gWindowMode = 1;
  std::vector<int> recreations;
  const std::vector<GraphicsStep> saved = GraphicsSteps();
  // Replaces the step that rebuilds the work screens by one that records its mode, so each
  // re-creation leaves an entry. The saved list of steps goes back at the end, because this lambda
  // refers to a local vector.
  SetGraphicsStep("work screens", [&](int mode) { recreations.push_back(mode); });
  Set(137, 10);
  EXPECT_EQ(Get(137), 25) << "the zoom is at least 25 %";
  // The zoom reached may be smaller than the one asked for, so only its bounds are checked.
  Set(137, 150);
  EXPECT_LE(Get(137), 150);
  EXPECT_GE(Get(137), 25);
  Set(138, 0);
  EXPECT_TRUE(recreations.empty()) << "window to window";
  // gWindowMode is 1 in a window and 0 in full screen. Crossing between them rebuilds the graphics
  // once in either direction, which is why the list grows from one entry to two.
  Set(138, 2);
  EXPECT_EQ(gWindowMode, 0);
  EXPECT_EQ(Get(138), 2);
  EXPECT_EQ(recreations, std::vector<int>{1});
  Set(138, 0);
  EXPECT_EQ(gWindowMode, 1);
  EXPECT_EQ(Get(138), 0);
  EXPECT_EQ(Get(137), 100) << "leaving the full screen shows the window at 100 %";
  EXPECT_EQ(recreations, (std::vector<int>{1, 1}));
  Set(138, 9);
  EXPECT_EQ(gWindowMode, 1) << "other modes do nothing";
  GraphicsSteps() = saved;
}

// Filler lines (code 0 does nothing) up to `line`, where the command stands, then the end.
std::vector<EventCommand> CommandAtLine(int line, std::vector<int32_t> args) {
  std::vector<EventCommand> program(size_t(line) + 2);
  program[size_t(line)].args = std::move(args);
  program.back().args = {COMMAND_END};
  return program;
}

TEST_F(SystemValueSourceTest, CallChainStringStartsAtTheOutermostCallerWhileACalledCommonEventRuns) {
  constexpr int32_t kCallCommon = 500000, kCallChain = 9900055;
  // Map event 5 calls common event 30 from line 12, which calls common event 31 from line 3; common event 31
  // waits at line 6, its stored line then 7.
  gCommonEvents.resize(32);
  gCommonEvents[30].commands = CommandAtLine(3, {210, kCallCommon + 31});
  // The wait keeps this event unfinished when Update returns, so the whole chain of callers is
  // still there to be read.
  gCommonEvents[31].commands = CommandAtLine(6, {180, 10});
  // Start receives the address of this vector, so it has to outlive the Update below.
  const std::vector<EventCommand> mapEvent = CommandAtLine(12, {210, kCallCommon + 30});
  gSceneController.sceneState = SCENE_PLAY;
  gMainInterpreter->Start(&mapEvent, 5, -1);
  gCommandSteps = 0;
  // Runs through both calls in one update and stops at the wait. The string then gives the callers
  // by the index of their call, 12 and 3, and the innermost event by 7, one past its wait at 6.
  gMainInterpreter->Update();
  // Each caller's line has moved past its call; the called common events run for map event 5.
  EXPECT_EQ(gVariables.GetString(kCallChain), "Ev5  line12 -> \r\nEv5 Common30 line3 -> \r\nEv5 Common31 line7");
}

}  // namespace
