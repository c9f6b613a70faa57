// Measuring text with a warm glyph atlas: the width of 300 characters of mixed Japanese and Latin text.
#include <benchmark/benchmark.h>

#include <string>

#include "font_text.h"
#include "platform/font/font.h"
#include "platform/font/font_registry.h"
#include "platform/font/string_layout.h"

namespace {

// No platform start is made here, so the run covers measuring alone and draws nothing. The font is
// created before the timed loop and all handles are deleted after it.
void BM_MeasureMixedText(benchmark::State& state) {
  int font = platform::CreateFontHandle("IPAGothic", 16, 5, platform::FONT_TYPE_ANTIALIASING_EDGE_8X8, 1);
  std::string text = benchfont::MixedText300();
  platform::GetStringWidth(font, text);  // warm the atlas
  for (auto _ : state) benchmark::DoNotOptimize(platform::GetStringWidth(font, text));
  // Items are characters, so the reported rate is characters per second.
  state.SetItemsProcessed(state.iterations() * 300);
  platform::DeleteAllFontHandles();
}
BENCHMARK(BM_MeasureMixedText)->Unit(benchmark::kMicrosecond);

void BM_LayoutMixedText(benchmark::State& state) {
  int font = platform::CreateFontHandle("IPAGothic", 16, 5, platform::FONT_TYPE_ANTIALIASING_EDGE_8X8, 1);
  std::string text = benchfont::MixedText300();
  platform::StringLayout layout;
  // This untimed pass lets the timed ones reuse the same layout object.
  platform::LayoutString(*platform::FindFont(font), text, &layout);
  for (auto _ : state) {
    // The font is looked up again on each pass, so the registry lookup is part of the measured
    // time.
    platform::LayoutString(*platform::FindFont(font), text, &layout);
    benchmark::DoNotOptimize(layout.bodies.data());
  }
  state.SetItemsProcessed(state.iterations() * 300);
  platform::DeleteAllFontHandles();
}
BENCHMARK(BM_LayoutMixedText)->Unit(benchmark::kMicrosecond);

}  // namespace
