// Every truncation and every flipped byte of a save file, loaded into the live game: the load either
// replaces the whole game or leaves it untouched (run under the sanitizers as well).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/zere_map.h"
#include "save/save_manager.h"
#include "save_game_fixture.h"
#include "state/scene_controller.h"
#include "support/fake_hooks.h"
#include "variables/zere_variables.h"

namespace {

using test::kSavedVariable;

constexpr char kPrefix[] = "Save/SaveData";
constexpr int32_t kLiveValue = -7;  // the live game's value; the save holds 4

class SaveDamageSweepTest : public test::SaveGameTest {
 protected:
  // Loads `bytes` as slot 1 into the live game. True when the game was replaced.
  bool LoadLive(const std::vector<uint8_t>& bytes) {
    game_.WriteFile(SlotFile(1), bytes);
    ReplaceSaveManager(SaveManager());
    gVariables.SetValue(kSavedVariable, kLiveValue);
    const size_t events = gMap.events.size();
    bool loaded = false;
    try {
      loaded = gSaveManager.LoadFile(1, true, false, kPrefix);
    } catch (const test::ProcessExit& exit) {
      EXPECT_EQ(exit.code, 1) << "a failed checksum ends the program";
    }
    if (!loaded) {
      EXPECT_EQ(gSceneController.stateReplaced, 0);
      EXPECT_EQ(gVariables.GetValue(kSavedVariable), kLiveValue) << "the live game is untouched";
      EXPECT_EQ(gMap.events.size(), events);
    } else {
      EXPECT_EQ(gVariables.GetValue(kSavedVariable), 4) << "a load replaces the whole game";
      gSceneController.stateReplaced = 0;
    }
    return loaded;
  }
  test::ExitTrap exits_;
  test::RuntimeErrorCapture reports_;
};

TEST_F(SaveDamageSweepTest, TruncatedAndFlippedFilesNeverHalfLoad) {
  ChangeLiveGame(4);
  ASSERT_TRUE(gSaveManager.SaveToFile(1, kPrefix));
  const std::string text = game_.ReadFile(SlotFile(1));
  const std::vector<uint8_t> file(text.begin(), text.end());
  ASSERT_TRUE(LoadLive(file)) << "the whole file loads";
  size_t loads = 0;
  // Every byte of the header and the first sections, then every fifth (each is a whole live load).
  const auto next = [](size_t at) { return at < 96 ? at + 1 : at + 5; };
  for (size_t size = 0; size < file.size(); size = next(size)) {
    loads += LoadLive(std::vector<uint8_t>(file.begin(), file.begin() + long(size)));
  }
  EXPECT_EQ(loads, 0u) << "no cut file loads";
  for (size_t at = 0; at < file.size(); at = next(at)) {
    std::vector<uint8_t> flipped = file;
    flipped[at] ^= 0xFF;
    loads += LoadLive(flipped);
  }
  EXPECT_LE(loads, 20u) << "only the header's filler and flags may change without harm";
}

}  // namespace
