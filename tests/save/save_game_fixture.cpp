/*
 * Starts a small generated game in a temporary folder and gives the save tests a known live state.
 * SetUp writes the game's files, runs the start-up, then the title restart with a new PlayScene,
 * and enters the start map, in that order. The tests work on globals, so TearDown resets the save
 * manager, databases, system and scene controller that the next test would otherwise inherit.
 * ChangeLiveGame derives its values from one number, so that number tells one state from another.
 */
#include "save_game_fixture.h"

#include "authoring/game_writer.h"
#include "authoring/png_writer.h"
#include "data/database.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/main_interpreter.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "picture/picture_list.h"
#include "platform/platform.h"
#include "runtime/title_restart.h"
#include "save/save_manager.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "variables/zere_variables.h"

namespace test {

EventCommand Command(std::vector<int32_t> args, std::vector<std::string> texts) {
  EventCommand c;
  c.args = std::move(args);
  c.texts = std::move(texts);
  return c;
}

void SaveGameTest::RunCommands(std::vector<EventCommand> commands) {
  // Kept in a member because the interpreter receives its address, which must stay valid while the
  // commands run.
  program_ = std::move(commands);
  program_.push_back(Command({-1}));
  gMainInterpreter->Start(&program_, 0, -1);
  gMainInterpreter->Update();
  gEventsHalted = 0;
}

void SaveGameTest::SetUp() {
  SmallGame small;
  small.systemTypes = 16;
  small.normalVariables = 100;
  WriteSmallGame(game_, small);
  game_.WriteFile("Data/Picture/pic.png", EncodePng(std::vector<uint8_t>(4 * 4 * 4, 200), 4, 4, PngLayout::kRgba));
  state_.tokens = {game_.Path()};
  state_.hiddenWindow = true;
  ASSERT_TRUE(RunStartUp(state_));
  scene_ = new PlayScene();
  state_.scene = scene_;
  RunTitleRestart(state_);
  scene_->EnterMapIfNeeded();
  ASSERT_EQ(gMap.mapId, 3) << "the start map is entered";
}

void SaveGameTest::TearDown() {
  ReplaceSaveManager(SaveManager());
  delete scene_;
  scene_ = nullptr;
  platform::PlatformQuit();
  gTestPlay = 0;
  ResetGlobalDatabases();
  gSystem = Zere_System();
  gSceneController = SceneController();
}

void SaveGameTest::ChangeLiveGame(int32_t value) {
  gVariables.SetValue(kSavedVariable, value);
  gVariables.SetString(kSavedString, "text " + std::to_string(value));
  gVariables.SetValue(kSavedCell, value * 2);
  gPlayer.MoveTo(4, 6, 1);
  gMap.displayX = 12 * value;
  Zere_Picture& picture = gPictures.pictures.emplace_back();
  picture.number = value;
  picture.fileName = "Picture/pic.png";
  // Done after the number is set, as the new picture has none when it is added.
  gPictures.Reindex();
  gSystem.messageSpeed = value + 1;
}

std::vector<uint8_t> SaveGameTest::FileBytes(const std::string& relative) const {
  const std::string text = game_.ReadFile(relative);
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::string SaveGameTest::SlotFile(int32_t slot) const {
  char name[32];
  // The precision counts digits without the sign: 1 gives "01", -1 gives "-01" and 100 stays
  // "100".
  std::snprintf(name, sizeof name, "save/savedata%.2i.sav", int(slot));
  return name;
}

}  // namespace test
