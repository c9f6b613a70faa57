// The per-frame picture update with 10,000 pictures that all run a move and effects: each frame erases 1,000 of
// them (spread over the list) and shows 1,000 new ones with a delayed command, then updates. "BareLoop" walks
// the same vector touching one field of each picture; compare the two in one run. "CopyToThousand" copies one
// picture onto 1,000 numbers of the 10,000-picture list; "CopyBare" assigns 1,000 copies into a vector.
#include <benchmark/benchmark.h>

#include <vector>

#include "picture/picture_effect.h"
#include "picture/picture_list.h"
#include "picture/picture_range.h"
#include "state/startup_globals.h"

namespace {

constexpr int kPictures = 10000;
constexpr int kPerFrame = 1000;

// A picture in the middle of a long move with endless effects running.
Zere_Picture Running(int32_t number) {
  Zere_Picture p;
  p.number = number;
  p.notShown = 0;
  p.x = 100, p.startX = 0, p.opacity = 255;
  p.framesLeft = p.totalFrames = 1000000;
  ApplyPictureEffect(p, 0, 200, 0, 0, 1000000);  // flash
  ApplyPictureEffect(p, 3, 4, 4, 100000, 3);      // endless shake
  ApplyPictureEffect(p, 9, 1, 4, 0, 5);           // looping animation
  ApplyPictureEffect(p, 5, 0, 0, 200, 30);        // auto flash
  ApplyPictureEffect(p, 13, 900, 0, 0, 1000000);  // angle offset
  return p;
}

void Setup() {
  gFrameStep = 1;
  gPictures = PictureList();
  gPictures.pictures.reserve(kPictures + kPerFrame);
  for (int n = 1; n <= kPictures; ++n) gPictures.pictures.push_back(Running(n));
  gPictures.Reindex();
}

void BM_UpdateWithEraseAndDelayedShows(benchmark::State& state) {
  Setup();
  int32_t next = kPictures + 1;
  int phase = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto& pictures = gPictures.pictures;
    int erased = 0;
    for (size_t stride : {9, 1}) {
      for (size_t i = size_t(phase); i < pictures.size() && erased < kPerFrame; i += stride) {
        if (pictures[i].erasing || !pictures[i].queuedInts.empty()) continue;
        pictures[i].Erase(0, 0, 0x1000000);
        ++erased;
      }
    }
    phase = (phase + 1) % 9;
    for (int k = 0; k < kPerFrame; ++k) {
      Zere_Picture p = Running(next++);
      p.Move(10, 10, -1000000, -1000000, 15, 20, -1000000, -1000000, -1000000, 0x1000000, 10, 0);
      pictures.push_back(std::move(p));
    }
    state.ResumeTiming();
    UpdatePictures();
  }
  state.counters["pictures"] = double(gPictures.pictures.size());
}
BENCHMARK(BM_UpdateWithEraseAndDelayedShows)->Unit(benchmark::kMicrosecond);

void BM_BareLoop(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    for (Zere_Picture& p : gPictures.pictures) --p.framesLeft;
    benchmark::DoNotOptimize(gPictures.pictures.data());
  }
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMicrosecond);

void BM_CopyToThousand(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    CopyPictures(5001, 6000, 1, 0);
    benchmark::DoNotOptimize(gPictures.pictures.data());
  }
  state.counters["pictures"] = double(gPictures.pictures.size());
}
BENCHMARK(BM_CopyToThousand)->Unit(benchmark::kMicrosecond);

void BM_CopyBare(benchmark::State& state) {
  Setup();
  std::vector<Zere_Picture> copies(kPerFrame);
  for (auto _ : state) {
    for (Zere_Picture& c : copies) c = gPictures.pictures[0];
    benchmark::DoNotOptimize(copies.data());
  }
}
BENCHMARK(BM_CopyBare)->Unit(benchmark::kMicrosecond);

}  // namespace
