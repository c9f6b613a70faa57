/*
 * Checks the values a new or reset record starts with, both the fixed ones and those worked out
 * from screen size, tile size, frame skip and data version. Several tests put a
 * ScopedScreenSettings in place and then read the global gSystem, so the settings have to come
 * first. Others work on local Zere_System records, to follow the main interpreter through copies
 * and assignments and to see ResetDefaults undo changed fields. The last test does the same for
 * SceneController, along with its move assignment.
 */
#include <gtest/gtest.h>

#include "support/fresh_game.h"

#include "interpreter/main_interpreter.h"
#include "screen_settings.h"

namespace {

using test::ScopedScreenSettings;
using test::ScreenSettings;

class ZereSystemDefaultsTest : public test::FreshGameTest {};

// The rows follow the width divided by the scale: 640 at scale 2 counts as 320 and gives font size
// 12 with spacing 5, the same as a plain 320, while 640 at scale 1 gives 22 and 10. Widths 800 and
// 1280 share one result, so the size stops growing between them.
TEST_F(ZereSystemDefaultsTest, ScreenWidthChoosesFontSizeAndTextSpacing) {
  struct Case {
    int width, height, scale, fontSize, spacing;
  } cases[] = {
      {640, 480, 2, 12, 5},    // a 320 x 240 game shown at double size
      {640, 480, 1, 22, 10},
      {800, 600, 1, 28, 10},
      {1280, 720, 1, 28, 10},
      {320, 240, 1, 12, 5},
  };
  for (const Case& c : cases) {
    ScopedScreenSettings settings({c.width, c.height, c.scale});
    EXPECT_EQ(gSystem.messageFontSize, c.fontSize) << c.width << "x" << c.height << " x" << c.scale;
    EXPECT_EQ(gSystem.textSpacing, c.spacing) << c.width << "x" << c.height << " x" << c.scale;
  }
}

TEST_F(ZereSystemDefaultsTest, TileSizeGivesWindowAndTextInputBoxSizes) {
  struct Case {
    int tile, width, height, boxX, boxY;
  } cases[] = {{16, 160, 68, 75, 200}, {32, 320, 137, 150, 400}, {40, 400, 172, 188, 500},
               {48, 480, 206, 225, 600}};
  for (const Case& c : cases) {
    ScreenSettings s;
    s.tileSize = c.tile;
    ScopedScreenSettings settings(s);
    EXPECT_EQ(gSystem.messageWindowWidth, c.width) << "tile " << c.tile;
    EXPECT_EQ(gSystem.messageWindowHeight, c.height) << "tile " << c.tile;
    EXPECT_EQ(gSystem.textInputBoxX, c.boxX) << "tile " << c.tile;
    EXPECT_EQ(gSystem.textInputBoxY, c.boxY) << "tile " << c.tile;
  }
}

// Out-of-range settings are pulled into 0 to 2, so 5 becomes 2 and -3 becomes 0. The ratio halves
// with each step of the mode: 1, 0.5, 0.25.
TEST_F(ZereSystemDefaultsTest, FrameSkipSettingIsClampedForTheLiveRecordOnly) {
  struct Case {
    int setting, liveMode;
    float ratio;
  } cases[] = {{0, 0, 1.0f}, {1, 1, 0.5f}, {2, 2, 0.25f}, {5, 2, 0.25f}, {-3, 0, 1.0f}};
  for (const Case& c : cases) {
    ScreenSettings s;
    s.frameSkip = c.setting;
    ScopedScreenSettings settings(s);
    gFrameSkipSetting = c.setting;
    Zere_System snapshot;
    // The raw setting is put back so that ResetDefaults starts from it whatever the constructor
    // left in the global. With 5, the snapshot must then hold 5 although the global ends up as 2.
    gFrameSkipSetting = c.setting;
    snapshot.ResetDefaults();
    EXPECT_EQ(gSystem.frameSkipMode, c.liveMode) << "setting " << c.setting;
    EXPECT_EQ(gSystem.drawRatio, c.ratio) << "setting " << c.setting;
    // This is read after the snapshot's reset, so the global has to be clamped even when the
    // record being reset is not the live one.
    EXPECT_EQ(gFrameSkipSetting, c.liveMode) << "setting " << c.setting;
    EXPECT_EQ(snapshot.frameSkipMode, c.setting) << "a snapshot's own record keeps the setting as given";
  }
}

// From data version 230 on, both values are 14 divided by the scale, so scale 2 gives 7. Version
// 229 and below give -999 whatever the scale, which marks 230 as the exact boundary.
TEST_F(ZereSystemDefaultsTest, ChoiceCursorValuesFollowDataVersionAndScale) {
  struct Case {
    int dataVersion, scale, expected;
  } cases[] = {{230, 1, 14}, {230, 2, 7}, {300, 1, 14}, {229, 1, -999}, {100, 2, -999}};
  for (const Case& c : cases) {
    ScreenSettings s;
    s.dataVersion = c.dataVersion;
    s.scale = c.scale;
    ScopedScreenSettings settings(s);
    EXPECT_EQ(gSystem.choiceCursorValueA, c.expected) << "version " << c.dataVersion << " scale " << c.scale;
    EXPECT_EQ(gSystem.choiceCursorValueB, c.expected) << "version " << c.dataVersion << " scale " << c.scale;
  }
}

TEST_F(ZereSystemDefaultsTest, FreshRecordHoldsTheInitialValues) {
  ScopedScreenSettings settings({});
  const Zere_System& s = gSystem;
  // One wide integer type lets fields of different widths share a table, and the name tells which
  // row failed, since all rows are compared on the same line.
  struct Field {
    const char* name;
    int64_t value, expected;
  } fields[] = {
      {"bgmId", s.bgmId, -1}, {"bgsId", s.bgsId, -1}, {"messageWindowX", s.messageWindowX, -1},
      {"choiceDecideSe", s.choiceDecideSe, -1}, {"toneRemaining", s.toneRemaining, -1},
      {"toneDuration", s.toneDuration, -1}, {"flashRemaining", s.flashRemaining, -1},
      {"flashDuration", s.flashDuration, -1}, {"panoramaImage", s.panoramaImage, -1},
      {"fogImage", s.fogImage, -1}, {"fogOpacity", s.fogOpacity, 255},
      {"keyRepeatDelay", s.keyRepeatDelay, 16}, {"keyRepeatInterval", s.keyRepeatInterval, 5},
      {"lastSaveSlot", s.lastSaveSlot, -1}, {"mapScreenLive", s.mapScreenLive, 1},
      {"followerSetting", s.followerSetting, 2}, {"messageSpeed", s.messageSpeed, 120},
      {"textSpeedDefault", s.textSpeedDefault, 1000000}, {"messageOpenDelay", s.messageOpenDelay, 1},
      {"choiceWindowFlag", s.choiceWindowFlag, 1}, {"transitionImage", s.transitionImage, -1},
      {"transitionDuration", s.transitionDuration, 20}, {"keySlots[0]", s.keySlots[0], 144},
      {"keySlots[1]", s.keySlots[1], 145}, {"keySlots[2]", s.keySlots[2], 146},
      {"padSlots[0]", s.padSlots[0], 16}, {"padSlots[1]", s.padSlots[1], 32},
      {"padSlots[2]", s.padSlots[2], 64}, {"bgmMasterVolume", s.bgmMasterVolume, 100},
      {"seMasterVolume", s.seMasterVolume, 100}, {"cursorVisible", s.cursorVisible, 1},
      {"moveRouteFlag", s.moveRouteFlag, 1}, {"textInputFontType", s.textInputFontType, 1},
      {"fontThickness", s.fontThickness, 5}, {"characterScaleX", s.characterScaleX, 100},
      {"characterScaleY", s.characterScaleY, 100}, {"povDirections", s.povDirections, 1},
      {"analogDirections", s.analogDirections, 1}, {"effectScreen", s.effectScreen, -1},
      {"mapSnapshotSoft", s.mapSnapshotSoft, -1}, {"fullSnapshotImage", s.fullSnapshotImage, -1},
      {"languageOverride", s.languageOverride, -1}, {"padTriggerMapping", s.padTriggerMapping, 1},
      {"valueList.size", int64_t(s.valueList.size()), 5}, {"valueList[4]", s.valueList[4], -1},
      {"fontNames.size", int64_t(s.fontNames.size()), 5},
      {"fontSlotStates.size", int64_t(s.fontSlotStates.size()), 5},
      {"mainInterpreter.isMain", MainInterpreterOf(gSystem).isMain, 1},
  };
  for (const Field& f : fields) EXPECT_EQ(f.value, f.expected) << f.name;
  // ASSERT rather than EXPECT ends the test at the first wrong byte instead of reporting each one
  // of the array.
  for (uint8_t b : s.savedInputAcceptance) ASSERT_EQ(b, 1) << "every acceptance byte starts on";
  EXPECT_TRUE(MainInterpreterOf(gSystem).IsIdle());
  // Get() gives null until the interpreter has been made, so this comparison relies on the
  // MainInterpreterOf calls above. The global handle must lead to the very object that the live
  // record owns.
  EXPECT_EQ(&*gMainInterpreter, gSystem.mainInterpreter.Get());
}

// Snapshots copy the record with its main interpreter; the live record's interpreter keeps its address when
// a snapshot or a fresh record is assigned to it.
TEST_F(ZereSystemDefaultsTest, CopiesCarryTheMainInterpreterAndAssignmentKeepsItsAddress) {
  ScopedScreenSettings settings({});
  Zere_System live;
  // MainInterpreterOf makes the interpreter on this first use. The pointer is kept through both
  // assignments below, as code that holds the live interpreter's address would do.
  Zere_Interpreter* const held = &MainInterpreterOf(live);
  held->line = 7;
  Zere_System snapshot = live;
  ASSERT_NE(snapshot.mainInterpreter.Get(), nullptr) << "a copy holds an interpreter of its own";
  EXPECT_NE(snapshot.mainInterpreter.Get(), held) << "a copy does not share the live interpreter";
  EXPECT_EQ(snapshot.mainInterpreter.Get()->line, 7) << "a copy carries the interpreter's state";

  // The live line moves on to 9 after the copy was taken with 7, so finding 7 again after the
  // assignment shows that the state was really replaced.
  held->line = 9;
  snapshot.mainInterpreter.Get()->isParallel = 3;
  live = snapshot;
  EXPECT_EQ(live.mainInterpreter.Get(), held) << "assignment keeps the live interpreter's address";
  EXPECT_EQ(held->line, 7) << "assignment takes the snapshot's interpreter";
  EXPECT_EQ(held->isParallel, 3);

  live = Zere_System();
  EXPECT_EQ(live.mainInterpreter.Get(), held) << "a fresh record renews the interpreter in place";
  EXPECT_EQ(held->line, 0) << "the renewed interpreter is a fresh one";
  EXPECT_EQ(held->isMain, 1) << "the renewed interpreter is set up as the main one";
  EXPECT_EQ(Zere_System().mainInterpreter.Get(), nullptr) << "a fresh record makes it on first use";
}

// Each field is first moved off its default, as a reset that skipped a field would otherwise go
// unnoticed.
TEST_F(ZereSystemDefaultsTest, ResetDefaultsTurnsTheFiltersOffAndEmptiesFontSettings) {
  ScopedScreenSettings settings({});
  Zere_System s;
  s.filtersEnabled = 1;
  s.filterHueType = {1, 1};
  s.filterHsb2From = {1, 2, 3};
  s.filterGauss1Total = 9;
  s.fontNames = {"a"};
  s.savedString4 = "kept?";
  s.savedInputAcceptance[100] = 0;
  s.padTriggerMapping = 0;
  s.languageOverride = 1;
  s.ResetDefaults();
  EXPECT_EQ(s.filtersEnabled, 0);
  EXPECT_EQ(s.filterHueType[0] + s.filterHueType[1], 0);
  EXPECT_EQ(s.filterHsb2From[2], 0);
  EXPECT_EQ(s.filterGauss1Total, 0);
  // The list is brought back to five empty names, not merely cleared; it held a single name before
  // the reset.
  EXPECT_EQ(s.fontNames, std::vector<std::string>(5));
  EXPECT_TRUE(s.savedString4.empty());
  EXPECT_EQ(s.savedInputAcceptance[100], 1);
  EXPECT_EQ(s.padTriggerMapping, 1);
  EXPECT_EQ(s.languageOverride, -1);
}

TEST(SceneControllerTest, FreshRecordAndMoveAssignment) {
  ScopedScreenSettings settings({});
  const SceneController fresh;
  EXPECT_EQ(fresh.sceneState, SCENE_TITLE);
  EXPECT_EQ(fresh.transitionCountdown, 20);
  EXPECT_EQ(fresh.transitionDuration, 20);
  EXPECT_EQ(fresh.transitionIsFade, 1);
  EXPECT_EQ(fresh.transitionRuleImage, 0);
  EXPECT_EQ(fresh.runningTransitionImage, -1);
  EXPECT_EQ(fresh.transitionRemaining, -1);
  EXPECT_EQ(fresh.reservedCommonEvent, -1);
  EXPECT_EQ(fresh.choiceCursor, -1);
  EXPECT_EQ(fresh.mouseConfineMode, 1);
  EXPECT_EQ(fresh.tileRowsDirty, 1);
  EXPECT_EQ(fresh.tileDrawCache[5], TILE_DRAW_UNSET);
  EXPECT_EQ(fresh.osVersion.platformId, 2);

  SceneController source;
  source.sceneState = SCENE_PLAY;
  source.stateReplaced = 1;
  // A long text normally lives on the heap and is moved by handing over its buffer, while a short
  // one such as "third" is usually copied out of the string object. The test covers both.
  source.pendingMessageText = "a message long enough to leave the small-string buffer";
  source.choiceTexts[3] = "third";
  gSceneController = std::move(source);
  EXPECT_EQ(gSceneController.sceneState, SCENE_PLAY);
  EXPECT_EQ(gSceneController.stateReplaced, 1);
  EXPECT_EQ(gSceneController.choiceTexts[3], "third");
  // The standard leaves a moved-from string in an unspecified state, so the emptiness asked for
  // here is a rule of this test and not one the language gives.
  EXPECT_TRUE(source.pendingMessageText.empty());
  EXPECT_TRUE(source.choiceTexts[3].empty());

  // The flag is taken from gDataVersion when the controller is constructed, so the version is set
  // first. 202 is the last version with the legacy layout and 203 the first without it.
  for (auto [dataVersion, legacy] : {std::pair{202, 1}, std::pair{203, 0}}) {
    gDataVersion = dataVersion;
    EXPECT_EQ(SceneController().legacyTextLayout, legacy) << "data version " << dataVersion;
  }
}

}  // namespace
