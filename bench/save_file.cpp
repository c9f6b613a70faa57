// Save files of a started small game holding a large state (100,000 variables, 2,000 string variables,
// 2,000 pictures): a full save (copy into the snapshot, both passes, scrambling, fsync and rename), a live
// load of that file, and a frame-end flush of single-variable writes into 10 slots. "OneWrite" writes the
// same byte count with one write into a new file (and "OneWriteSync" syncs it too): compare the others
// with them in one run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "map/zere_map.h"
#include "picture/picture_list.h"
#include "platform/platform.h"
#include "runtime/play_scene.h"
#include "runtime/startup.h"
#include "runtime/title_restart.h"
#include "save/save_manager.h"
#include "state/scene_controller.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"
#include "variables/zere_variables.h"

namespace {

constexpr char kPrefix[] = "Save/SaveData";

struct Fixture {
  test::FreshGame fresh;
  test::TempGameFolder game;
  test::DatabaseFolderScope folders{game};
  test::RuntimeErrorCapture reports;
  PlayScene* scene = nullptr;
  std::string saveFile;
  size_t bytes = 0;

  Fixture() {
    test::SmallGame small;
    small.systemTypes = 16;
    small.normalVariables = 100;
    test::WriteSmallGame(game, small);
    RunState state;
    state.tokens = {game.Path()};
    state.hiddenWindow = true;
    if (!RunStartUp(state)) return;
    scene = new PlayScene();
    state.scene = scene;
    RunTitleRestart(state);
    scene->EnterMapIfNeeded();
    gVariables.variableSets[0].assign(100000, 0);
    for (size_t i = 0; i < gVariables.variableSets[0].size(); ++i) gVariables.variableSets[0][i] = int32_t(i * 7);
    gVariables.stringVariables.assign(2000, "a saved text of some length");
    for (int i = 0; i < 2000; ++i) gPictures.pictures.emplace_back().number = i;
    gPictures.Reindex();
    gSaveManager.SaveToFile(1, kPrefix);
    saveFile = game.PathOf("save/savedata01.sav");
    bytes = game.ReadFile("save/savedata01.sav").size();
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void Finish(benchmark::State& state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Shared().bytes));
  state.counters["bytes"] = double(Shared().bytes);
}

void OneWrite(benchmark::State& state, bool sync) {
  Fixture& f = Shared();
  const std::vector<char> bytes(f.bytes, 'x');
  const std::string path = f.game.PathOf("one_write.bin");
  for (auto _ : state) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) state.SkipWithError("short write");
    if (sync) fsync(fd);
    close(fd);
  }
  Finish(state);
}

void BM_OneWrite(benchmark::State& state) { OneWrite(state, false); }
void BM_OneWriteSync(benchmark::State& state) { OneWrite(state, true); }

void BM_FullSave(benchmark::State& state) {
  Shared();
  for (auto _ : state) {
    if (!gSaveManager.SaveToFile(1, kPrefix)) state.SkipWithError("the save failed");
  }
  Finish(state);
}

void BM_LiveLoad(benchmark::State& state) {
  Shared();
  for (auto _ : state) {
    if (!gSaveManager.LoadFile(1, true, false, kPrefix)) state.SkipWithError("the load failed");
    gSceneController.stateReplaced = 0;
  }
  Finish(state);
}

// Ten slots with a pending single-variable write each, written at the frame end.
void BM_FlushTenSlots(benchmark::State& state) {
  Shared();
  for (int slot = 11; slot <= 20; ++slot) gSaveManager.SaveToFile(slot, kPrefix);
  for (auto _ : state) {
    state.PauseTiming();
    for (int slot = 11; slot <= 20; ++slot) gSaveManager.WriteValueToFile(slot, 2000001, slot, kPrefix);
    state.ResumeTiming();
    gSaveManager.FlushPendingWrites();
  }
  state.counters["bytes per slot"] = double(Shared().bytes);
}

BENCHMARK(BM_OneWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneWriteSync)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlushTenSlots)->Unit(benchmark::kMicrosecond);

}  // namespace
