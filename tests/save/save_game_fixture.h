#pragma once
// A small game started as the runtime starts it (start-up, title restart, the start map entered), with live
// state that differs from a fresh game's, for the save and load tests.

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/event_command.h"
#include "authoring/temp_game_folder.h"
#include "runtime/play_scene.h"
#include "runtime/startup.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"

namespace test {

// Normal variable 5, string variable 2 and the changeable database's cell (0, 0, 0).
constexpr int32_t kSavedVariable = 2000005;
constexpr int32_t kSavedString = 3000002;
constexpr int32_t kSavedCell = 1100000000;

// An event command with its arguments and texts.
EventCommand Command(std::vector<int32_t> args, std::vector<std::string> texts = {});

class SaveGameTest : public FreshGameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Changes the live game: variables, a string, a database cell, the player's place, a picture.
  void ChangeLiveGame(int32_t value);
  // The file's bytes ("" when missing).
  std::vector<uint8_t> FileBytes(const std::string& relative) const;
  // A new slot file as created: lower-cased below the game folder.
  std::string SlotFile(int32_t slot) const;
  // Runs the commands on the main interpreter for one frame (the halt they leave undone).
  void RunCommands(std::vector<EventCommand> commands);

  TempGameFolder game_;
  DatabaseFolderScope folders_{game_};
  MessageBoxRecorder boxes_;
  RunState state_;
  PlayScene* scene_ = nullptr;
  std::vector<EventCommand> program_;
};

}  // namespace test
