// Sprite drawing at 800 x 600: 2,000 32 x 32 images with alpha, each turned and tinted, per frame.
// "Submit" times the 2,000 draws and their hand-over to OpenGL (the CPU cost of the frame's drawing; the flip
// stays outside the timing) and counts the draw calls of a frame. "Frame" is the whole frame (clear, draws,
// flip) in real time; its CPU column is the main thread's CPU time, which includes handing the batches to the
// driver; `sprites` 0 gives the frame's cost without draws. `images` is how the sprites are held: 1 the 16
// cells of one sheet (one texture), 16 separate images, 200 sheets of 4 cells each (800 cells). Small images
// share the pages of the image atlas, so all of them batch like the cells of one sheet.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display/display.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/draw_stats.h"
#include "platform/graphics/image.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace {

constexpr int SPRITES = 2000;
constexpr int SIZE = 32;
constexpr int SHEETS = 200, SHEET_CELLS = 4;

// A 32 x 32 round sprite with soft alpha, coloured by `seed`.
std::vector<uint8_t> SpritePixels(int seed) {
  std::vector<uint8_t> px(SIZE * SIZE * 4);
  for (int y = 0; y < SIZE; ++y) {
    for (int x = 0; x < SIZE; ++x) {
      uint8_t* p = px.data() + (y * SIZE + x) * 4;
      const double d = std::hypot(x - 15.5, y - 15.5) / 16;
      p[0] = uint8_t(80 + seed * 10), p[1] = uint8_t(255 - x * 4), p[2] = uint8_t(y * 8);
      p[3] = uint8_t(d >= 1 ? 0 : 255 * (1 - d * d));
    }
  }
  return px;
}

// `count` sheets of `cells` sprites side by side, divided into their cells.
void MakeSheets(int count, int cells, std::vector<int>* images) {
  for (int k = 0; k < count; ++k) {
    std::vector<uint8_t> sheet(size_t(SIZE) * cells * SIZE * 4);
    for (int i = 0; i < cells; ++i) {
      const std::vector<uint8_t> cell = SpritePixels((k * cells + i) % 16);
      for (int y = 0; y < SIZE; ++y)
        std::copy_n(cell.data() + y * SIZE * 4, SIZE * 4, sheet.data() + (y * SIZE * cells + i * SIZE) * 4);
    }
    const int whole = platform::CreateImageFromPixels(sheet.data(), SIZE * cells, SIZE);
    std::vector<int> parts;
    platform::SplitImageByCount(whole, cells, 1, &parts);
    images->insert(images->end(), parts.begin(), parts.end());
  }
}

// Opens the window and makes the images the draws use (see the top of the file).
bool Start(benchmark::State& state, int count, std::vector<int>* images) {
  if (!platform::PlatformInit(platform::PlatformConfig{.width = 800, .height = 600, .hidden = true})) {
    state.SkipWithError(platform::LastPlatformError().c_str());
    return false;
  }
  platform::SetScreenSize(800, 600);
  if (count == 1) {
    MakeSheets(1, 16, images);
  } else if (count == SHEETS) {
    // Sheet k's cells go to k, k + 200, ...: consecutive sprites come from different sheets.
    std::vector<int> cells;
    MakeSheets(SHEETS, SHEET_CELLS, &cells);
    for (int c = 0; c < SHEET_CELLS; ++c)
      for (int k = 0; k < SHEETS; ++k) images->push_back(cells[size_t(k * SHEET_CELLS + c)]);
  } else {
    for (int i = 0; i < count; ++i) {
      const std::vector<uint8_t> px = SpritePixels(i);
      images->push_back(platform::CreateImageFromPixels(px.data(), SIZE, SIZE));
    }
  }
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
  platform::SetSamplingMode(platform::SAMPLING_BILINEAR);
  return true;
}

void DrawFrame(const std::vector<int>& images, int frame, int sprites = SPRITES) {
  for (int i = 0; i < sprites; ++i) {
    platform::SetDrawBrightness(128 + i % 128, 255 - i % 100, 200);
    const float x = float((i * 37 + frame) % 800), y = float((i * 53) % 600);
    platform::DrawRotated(x, y, 1.0 + (i % 5) * 0.1, (i + frame) * 0.01, images[i % images.size()], true);
  }
  platform::SetDrawBrightness(255, 255, 255);
}

void BM_DrawSprites_Submit(benchmark::State& state) {
  std::vector<int> images;
  if (!Start(state, int(state.range(0)), &images)) return;
  int frame = 0;
  const uint64_t callsBefore = platform::DrawCallCount();
  for (auto _ : state) {
    DrawFrame(images, frame++);
    platform::FlushDraws();
    state.PauseTiming();
    platform::FlipScreen();
    platform::ClearBackBuffer(0, 0, 0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * SPRITES);
  // The flip's own draw call is counted too.
  state.counters["drawCalls"] =
      double(platform::DrawCallCount() - callsBefore) / double(std::max<int64_t>(1, state.iterations()));
  platform::PlatformQuit();
}
BENCHMARK(BM_DrawSprites_Submit)->ArgName("images")->Arg(1)->Arg(16)->Arg(SHEETS)->Unit(benchmark::kMillisecond);

void BM_DrawSprites_Frame(benchmark::State& state) {
  std::vector<int> images;
  if (!Start(state, int(state.range(0)), &images)) return;
  const int sprites = int(state.range(1));
  int frame = 0;
  for (auto _ : state) {
    platform::ClearBackBuffer(0, 0, 0);
    DrawFrame(images, frame++, sprites);
    platform::FlipScreen();
  }
  state.SetItemsProcessed(state.iterations() * sprites);
  platform::PlatformQuit();
}
BENCHMARK(BM_DrawSprites_Frame)->ArgNames({"images", "sprites"})->Args({1, 0})->Args({1, SPRITES})
    ->Args({16, SPRITES})->Args({SHEETS, SPRITES})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
