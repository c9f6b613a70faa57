// Sprite drawing at 800 x 600: 2,000 32 x 32 images with alpha, each turned and tinted, per frame.
// "Submit" times the 2,000 draws (the CPU cost of the frame's drawing; the batch goes to OpenGL at the flip,
// outside the timing). "Frame" is the whole frame (clear, draws, flip) in real time; its CPU column is the
// main thread's CPU time, which includes handing the batches to the driver; `sprites` 0 gives the frame's
// cost without draws. `images` is how many different images the draws cycle through: cells of one sheet
// share a texture (1), separate images (16) do not.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/display/display.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace {

constexpr int SPRITES = 2000;
constexpr int SIZE = 32;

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

// Opens the window and makes the images the draws use: `count` separate images, or 16 cells of one sheet.
bool Start(benchmark::State& state, int count, std::vector<int>* images) {
  if (!platform::PlatformInit(platform::PlatformConfig{.width = 800, .height = 600, .hidden = true})) {
    state.SkipWithError(platform::LastPlatformError().c_str());
    return false;
  }
  platform::SetScreenSize(800, 600);
  if (count == 1) {
    std::vector<uint8_t> sheet(SIZE * 16 * SIZE * 4);
    for (int i = 0; i < 16; ++i) {
      const std::vector<uint8_t> cell = SpritePixels(i);
      for (int y = 0; y < SIZE; ++y)
        std::copy_n(cell.data() + y * SIZE * 4, SIZE * 4, sheet.data() + (y * SIZE * 16 + i * SIZE) * 4);
    }
    int whole = platform::CreateImageFromPixels(sheet.data(), SIZE * 16, SIZE);
    platform::SplitImageByCount(whole, 16, 1, images);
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
  for (auto _ : state) {
    DrawFrame(images, frame++);
    state.PauseTiming();
    platform::FlipScreen();
    platform::ClearBackBuffer(0, 0, 0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * SPRITES);
  platform::PlatformQuit();
}
BENCHMARK(BM_DrawSprites_Submit)->ArgName("images")->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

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
    ->Args({16, SPRITES})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
