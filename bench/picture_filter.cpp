// A picture filter on a 1280 x 720 work copy: Gauss with a 32-pixel kernel (command value 16), as a picture
// effect runs it. Each pass is followed by a one-pixel read of the copy so that the GPU's work is inside the
// timing; `BM_ReadOnePixel` is that read alone, the baseline to subtract.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "picture/picture_filter.h"
#include "platform/graphics/filter.h"
#include "platform/graphics/image.h"
#include "platform/platform.h"

namespace {

constexpr int WIDTH = 1280, HEIGHT = 720;

struct FilterTarget {
  int image = -1;
  int probe = -1;  // a 1 x 1 view of the image, read to wait for the GPU
};

bool Start(benchmark::State& state, FilterTarget* target) {
  if (!platform::PlatformInit(platform::PlatformConfig{.width = WIDTH, .height = HEIGHT, .hidden = true})) {
    state.SkipWithError(platform::LastPlatformError().c_str());
    return false;
  }
  std::vector<uint8_t> px(size_t(WIDTH) * HEIGHT * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 2654435761u) >> 24);
  target->image = platform::CreateImageFromPixels(px.data(), WIDTH, HEIGHT);
  target->probe = platform::DeriveImage(WIDTH / 2, HEIGHT / 2, 1, 1, target->image);
  return target->image != -1 && target->probe != -1;
}

void ReadProbe(const FilterTarget& target) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  platform::ReadImagePixels(target.probe, &rgba, &w, &h);
  benchmark::DoNotOptimize(rgba.data());
}

void BM_Gauss32(benchmark::State& state) {
  FilterTarget target;
  if (!Start(state, &target)) return;
  int32_t width = 0, strength = 0;
  GaussFilterParameters(16, width, strength);
  for (auto _ : state) {
    platform::FilterGauss(target.image, width, strength);
    ReadProbe(target);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{WIDTH} * HEIGHT);
  platform::PlatformQuit();
}
BENCHMARK(BM_Gauss32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadOnePixel(benchmark::State& state) {
  FilterTarget target;
  if (!Start(state, &target)) return;
  for (auto _ : state) ReadProbe(target);
  platform::PlatformQuit();
}
BENCHMARK(BM_ReadOnePixel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
