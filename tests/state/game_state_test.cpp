/*
 * Checks that the library's global state returns to its start-up values, both through
 * ResetGameState and through the FreshGame scope. One helper moves the globals away from those
 * values and another compares them again, so a global added to one belongs in the other as well.
 */
#include "state/game_state.h"

#include <gtest/gtest.h>

#include "state/data_version.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"

namespace {

// Changes a piece of every kind of state the library owns.
void ChangeEverything() {
  gDataPath = "/elsewhere/Data/";
  gDataFolder = "Other/";
  gScreenWidth = 800;
  gTileSize = 16;
  gFrameStep = 3;
  gPrivateFonts.push_back("font.ttf");
  gWindowMode = 0;
  gProxy = "proxy";
  gZereIniRead = true;
  gDataVersion = 201;
  gInput.mouseX = 77;
  gSystem.bgmId = 4;
  gSystem.messageFontSize = 99;
  gSceneController.sceneState = SCENE_PLAY;
  gSceneController.errorLogText = "x";
}

void ExpectStartUpValues(const char* when) {
  EXPECT_EQ(gDataPath, "") << when;
  EXPECT_EQ(gDataFolder, "Data/") << when;
  EXPECT_EQ(gScreenWidth, 640) << when;
  EXPECT_EQ(gTileSize, 32) << when;
  EXPECT_EQ(gFrameStep, 1) << when;
  EXPECT_TRUE(gPrivateFonts.empty()) << when;
  EXPECT_EQ(gWindowMode, 1) << when;
  EXPECT_EQ(gProxy, "") << when;
  EXPECT_FALSE(gZereIniRead) << when;
  EXPECT_EQ(gDataVersion, DATA_VERSION_BEFORE_LOAD) << when;
  EXPECT_EQ(gInput.mouseX, 0) << when;
  EXPECT_EQ(gSystem.bgmId, -1) << when;
  // ChangeEverything sets the width to 800 and the font size to 99. Getting 22 back needs the
  // width to be 640 again before the system record is rebuilt.
  EXPECT_EQ(gSystem.messageFontSize, 22) << when << ": the fresh record follows the reset screen width";
  EXPECT_EQ(gSceneController.sceneState, SCENE_TITLE) << when;
  EXPECT_EQ(gSceneController.errorLogText, "") << when;
  // ChangeEverything does not touch this field. It is checked because it depends on gDataVersion,
  // which was 201 and has to be reset before the scene record is rebuilt.
  EXPECT_EQ(gSceneController.legacyTextLayout, 0) << when << ": the fresh record follows the reset version";
}

TEST(GameStateTest, ResetGameStateReturnsEveryPieceToItsStartUpValue) {
  ChangeEverything();
  ResetGameState();
  ExpectStartUpValues("after ResetGameState");
}

TEST(GameStateTest, FreshGameStartsAndLeavesTheStateAtStartUpValues) {
  ChangeEverything();
  {
    test::FreshGame game;
    ExpectStartUpValues("inside FreshGame");
    // The state is dirtied again inside the scope, so the check after it can pass only if the end
    // of FreshGame resets as well.
    ChangeEverything();
  }
  ExpectStartUpValues("after FreshGame");
}

}  // namespace
