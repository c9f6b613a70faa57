// A load into the live game applies what the system state keeps: the input-acceptance flags, the player's
// shadow number, the transition image, the font slots and the information display; it cuts the music and
// empties the sound-effect queue first, and in test play reads the common events again.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "data/common_event.h"
#include "map/zere_player.h"
#include "runtime/input_acceptance.h"
#include "save/save_manager.h"
#include "save_game_fixture.h"
#include "sound/sound_manager.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "text/font_cache.h"

namespace {

constexpr int kKey = 30;  // a scan code whose acceptance is switched off

FontOps gRealFonts;

class LiveLoadTest : public test::SaveGameTest {
 protected:
  void SetUp() override {
    test::SaveGameTest::SetUp();
    FontOps ops = CurrentFontOps();
    ops.isInstalled = [](const std::string& face) { return face == "Game Face" ? 1 : 0; };
    gRealFonts = SetFontOps(ops);
  }
  void TearDown() override {
    SetFontOps(gRealFonts);
    gInput.acceptCancel = 1;
    gInput.acceptKeys[kKey] = 1;
    test::SaveGameTest::TearDown();
  }

  // Saves slot 1 with settings kept in the system state that differ from the defaults, then changes the
  // live game so that only the load can bring them back.
  void SaveWithKeptSettings() {
    gSystem.transitionImage = -1;
    gSystem.transitionDuration = 45;
    gSystem.transitionHoldsPlay = 1;
    gSystem.fontNames.assign(5, "");
    gSystem.fontNames[1] = "Game Face";
    gSystem.partySharedValue = 7;
    gPlayer.optionBytes.assign(1, 2);
    gInput.acceptCancel = 0;
    gInput.acceptKeys[kKey] = 0;
    StoreInputAcceptance(gSystem);  // as the save command does
    ASSERT_TRUE(gSaveManager.SaveToFile(1, "Save/SaveData"));

    gInput.acceptCancel = 1;
    gInput.acceptKeys[kKey] = 1;
    gSceneController.transitionDuration = 5;
    gSceneController.transitionHoldsPlay = 0;
    gSceneController.overlayMode = 3;
    // Music and sound effects under way.
    gSystem.bgmId = gSystem.bgsId = 0;
    gSoundManager.bgmFadeCounter = gSoundManager.bgmFadeLength = 31;
    gSoundManager.bgsFadeCounter = gSoundManager.bgsFadeLength = 31;
    gSoundManager.seQueue.push_back({-1, 50, 3});
  }
  test::RuntimeErrorCapture reports_;
};

TEST_F(LiveLoadTest, TheSettingsKeptInTheSystemStateReachTheLiveGame) {
  SaveWithKeptSettings();
  ASSERT_TRUE(gSaveManager.LoadFile(1, true, false, "Save/SaveData"));

  EXPECT_EQ(gInput.acceptCancel, 0) << "input-acceptance flags";
  EXPECT_EQ(gInput.acceptKeys[kKey], 0) << "accepted keys";
  ASSERT_FALSE(gPlayer.optionBytes.empty());
  EXPECT_EQ(gPlayer.optionBytes[0], 7) << "the player's shadow number kept in the system state";
  EXPECT_EQ(gMap.eventRefreshRequest, 1);
  EXPECT_EQ(gSceneController.transitionDuration, 45) << "the transition kept in the system state";
  EXPECT_EQ(gSceneController.transitionHoldsPlay, 1);
  EXPECT_EQ(gSceneController.transitionIsFade, 1) << "image -1 is a fade";
  EXPECT_EQ(gFontCache.slotNames[1], "Game Face") << "the stored font is set into its slot";
  EXPECT_EQ(gSystem.fontSlotStates[1], 1);
  EXPECT_EQ(gSceneController.overlayMode, -10) << "the information display outside test play";
  // The music stopped at once (no fade: one step), the queue emptied.
  EXPECT_EQ(gSoundManager.bgmFadeLength, 1);
  EXPECT_EQ(gSoundManager.bgmFadeCounter, 1);
  EXPECT_EQ(gSoundManager.bgsFadeLength, 1);
  EXPECT_EQ(gSoundManager.bgsFadeCounter, 1);
  EXPECT_TRUE(gSoundManager.seQueue.empty());
  EXPECT_TRUE(reports_.Reports().empty()) << testing::PrintToString(reports_.Lines());
}

// In test play the common events are read again (they may have been edited), with their names; outside test
// play they stay until the frame after the load.
TEST_F(LiveLoadTest, TestPlayReadsTheCommonEventsAgain) {
  for (const int32_t testPlay : {0, 1}) {
    SCOPED_TRACE(testPlay);
    gTestPlay = testPlay;
    SaveWithKeptSettings();
    std::vector<CommonEvent> edited(6);
    for (size_t i = 0; i < edited.size(); ++i)
      edited[i].id = int32_t(i), edited[i].name = "new" + std::to_string(i);
    game_.WriteFile("Data/BasicData/CommonEvent.dat",
                    test::WriteCommonEventFile(edited, test::PlainUtf8File()));
    gCommonEvents.resize(4);
    gCommonEventNameMap = {{"stale", 3}};
    ASSERT_TRUE(gSaveManager.LoadFile(1, true, false, "Save/SaveData"));
    if (testPlay) {
      EXPECT_EQ(gCommonEvents.size(), 6u);
      const std::map<std::string, int> names{{"new0", 0}, {"new1", 1}, {"new2", 2},
                                             {"new3", 3}, {"new4", 4}, {"new5", 5}};
      EXPECT_EQ(gCommonEventNameMap, names);
      EXPECT_EQ(gSceneController.overlayMode, 3) << "test play keeps its information display";
    } else {
      EXPECT_EQ(gCommonEvents.size(), 4u);
      EXPECT_EQ(gCommonEventNameMap.count("stale"), 1u);
    }
    gSceneController.stateReplaced = 0;
  }
  EXPECT_TRUE(reports_.Reports().empty()) << testing::PrintToString(reports_.Lines());
}

}  // namespace
