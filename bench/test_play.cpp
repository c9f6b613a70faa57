// The test-play tools' hot paths on the recording backend. "InfoF8Up" is UpdateWindowInfo as every drawn
// frame calls it with F8 up (the mode-0 title, nothing to write; "InfoTestPlayLine" the test-play title,
// written every fifth frame); "InfoF8Held" draws the debug overlay over 10,000 pictures and 2,000 cached
// image names; "PictureViewerPage" opens the picture viewer on a middle page of 10,000 pictures and closes
// it at the first poll.
#include <benchmark/benchmark.h>

#include <string>

#include "files/image_cache.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "platform/font/string_recording.h"
#include "platform/graphics/recording.h"
#include "platform/hooks.h"
#include "runtime/picture_list_viewer.h"
#include "runtime/window_info.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"

namespace {

constexpr int kPictures = 10000, kNames = 2000;

void Setup(int32_t overlayMode, int32_t testPlay) {
  platform::UseRecordingGraphics(640, 480);
  gScreenWidth = 640, gScreenHeight = 480, gScreenScale = 1, gTileSize = 32;
  gTestPlay = testPlay;
  gSceneController.overlayMode = overlayMode;
  gPictures = PictureList();
  for (int n = 1; n <= kPictures; ++n) {
    Zere_Picture p;
    p.number = n;
    p.fileName = "Picture/p" + std::to_string(n) + ".png";
    gPictures.pictures.push_back(p);
  }
  gPictures.Reindex();
  for (int i = 0; i < kNames; ++i) {
    const std::string name = "CharaChip/image" + std::to_string(i) + ".png";
    gImageCache.names[name] = i;
    gPictureImageCache.names.push_back(name);
  }
  ResetWindowInfo();
  UpdateWindowInfo();
}

void ClearRecords() {
  platform::ClearRecordedGraphicsCalls();
  platform::ClearRecordedStringDraws();
}

void BM_InfoF8Up(benchmark::State& state) {
  Setup(0, 0);
  for (auto _ : state) UpdateWindowInfo();
}
BENCHMARK(BM_InfoF8Up);

void BM_InfoTestPlayLine(benchmark::State& state) {
  Setup(1, 1);
  for (auto _ : state) UpdateWindowInfo();
}
BENCHMARK(BM_InfoTestPlayLine);

void BM_InfoF8Held(benchmark::State& state) {
  Setup(0, 1);
  gInput.f8Held = 1;
  for (auto _ : state) {
    UpdateWindowInfo();
    state.PauseTiming();
    ClearRecords();
    state.ResumeTiming();
  }
  gInput.f8Held = 0;
}
BENCHMARK(BM_InfoF8Held)->Unit(benchmark::kMicrosecond);

void BM_PictureViewerPage(benchmark::State& state) {
  Setup(0, 1);
  platform::GetHooks().modalWaitPass = [] { return -1; };
  for (auto _ : state) {
    gPictureListPage = 400;
    ShowPictureList();
    state.PauseTiming();
    gSceneController.sceneState = SCENE_PLAY;
    ClearRecords();
    state.ResumeTiming();
  }
  platform::GetHooks().modalWaitPass = nullptr;
}
BENCHMARK(BM_PictureViewerPage)->Unit(benchmark::kMicrosecond);

}  // namespace
