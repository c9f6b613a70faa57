#pragma once
// The small game that save_file_fuzz reads save files against and reader_seeds saves from: written into a
// temporary folder and started as the runtime starts (offscreen, no sound), once per process.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "authoring/database_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "runtime/layer_hooks.h"
#include "runtime/play_scene.h"
#include "runtime/startup.h"
#include "runtime/title_restart.h"

namespace fuzz {

// Save files are slot 1 of this prefix.
constexpr char kSavePrefix[] = "Save/SaveData";
// Normal variable 5 and string variable 2, read from the file.
constexpr int32_t kSavedValueId = 2000005;
constexpr int32_t kSavedStringId = 3000002;

// Input layout of save_file_fuzz: a flags byte, then the plain body of the file (from offset 20).
enum SaveFileFlags : uint8_t {
  kScrambled = 1,     // seeds that scramble the body (else three zero seeds: stored plain, no checksum)
  kCodePageFile = 2,  // the header's flag says the texts are in the game's code page
  kLiveLoad = 4,      // loaded into the live game as well
};

struct SaveFileGame {
  test::TempGameFolder folder;
  test::DatabaseFolderScope scope{folder};
  RunState state;
  PlayScene scene;
  SaveFileGame() {
    test::SmallGame small;
    small.systemTypes = 16;
    small.normalVariables = 100;
    test::WriteSmallGame(folder, small);
    state.tokens = {folder.Path()};
    state.hiddenWindow = true;
    InstallLayerHooks();
    RunStartUp(state);
    state.scene = &scene;
    RunTitleRestart(state);
    scene.EnterMapIfNeeded();
  }
};

// Started once and kept to the end of the process (its scene and state are left to the exit); only its folder
// is removed then.
inline SaveFileGame& StartSaveFileGame() {
  static SaveFileGame* const game = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto* started = new SaveFileGame();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(StartSaveFileGame().folder.Path(), ignored);
    });
    return started;
  }();
  return *game;
}

}  // namespace fuzz
