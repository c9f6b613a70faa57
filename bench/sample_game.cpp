// The sample game in the runtime: "StartToFirstFrame" times start-up, the first title restart and the first
// drawn and flipped frame, from the plain data folder and from the archive (the same game packed);
// "FieldFrame" times one drawn frame of its busiest map, the field with its pacing walkers, the water
// autotile and the parallel common event (the flip outside the timing).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "authoring/database_writers.h"
#include "authoring/sample_game.h"
#include "authoring/temp_game_folder.h"
#include "files/file_layer.h"
#include "map/zere_map.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "runtime/play_scene.h"
#include "runtime/startup.h"
#include "runtime/title_restart.h"
#include "state/scene_controller.h"
#include "support/fresh_game.h"

namespace {

// The sample game started in this process, up to play on its start map.
class StartedGame {
 public:
  explicit StartedGame(const std::string& folder) {
    state_.tokens = {folder};
    state_.hiddenWindow = true;
    ok_ = RunStartUp(state_);
    if (!ok_) return;
    scene_ = std::make_unique<PlayScene>();
    state_.scene = scene_.get();
    RunTitleRestart(state_);
    ok_ = gSceneController.sceneState == SCENE_PLAY;
  }
  ~StartedGame() {
    state_.scene = nullptr;
    scene_.reset();
    EndFileLayer();
    platform::PlatformQuit();
    test::ResetGlobalDatabases();
  }
  bool Ok() const { return ok_; }
  // One frame of play, drawn.
  void Frame() {
    scene_->drawThisFrame = true;
    scene_->UpdateFrame();
  }

 private:
  test::FreshGame fresh_;
  RunState state_;
  std::unique_ptr<PlayScene> scene_;
  bool ok_ = false;
};

void BM_StartToFirstFrame(benchmark::State& state) {
  test::TempGameFolder folder;
  test::WriteSampleGame(folder);
  if (state.range(0) == 1) test::PackDataFolder(folder.Path());
  for (auto _ : state) {
    auto game = std::make_unique<StartedGame>(folder.Path());
    if (!game->Ok()) {
      state.SkipWithError("the sample game did not start");
      return;
    }
    game->Frame();
    platform::FlipScreen();
    state.PauseTiming();  // the end of the game is not part of the start
    game.reset();
    state.ResumeTiming();
  }
  state.SetLabel(state.range(0) == 1 ? "archived" : "plain folder");
}

void BM_FieldFrame(benchmark::State& state) {
  test::TempGameFolder folder;
  test::WriteSampleGame(folder);
  StartedGame game(folder.Path());
  if (game.Ok()) {
    for (int i = 0; i < 10; ++i) game.Frame();  // the start map set up, images loaded, walkers on their way
  }
  if (!game.Ok() || gMap.mapId != test::sample::kFieldMap) {
    state.SkipWithError("the sample game did not reach its field");
    return;
  }
  for (auto _ : state) {
    game.Frame();
    state.PauseTiming();
    platform::FlipScreen();
    state.ResumeTiming();
  }
  state.counters["events"] = double(gMap.events.size());
}

}  // namespace

BENCHMARK(BM_StartToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMicrosecond);
