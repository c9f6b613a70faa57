// String drawing with a warm glyph atlas: 300 characters of mixed Japanese and Latin text drawn 100 times a
// frame at 800 x 600, in two forms:
// - "Submit" times only the 100 draws (layout and batching on the CPU); the timer is paused around the flip,
//   which hands the batches to OpenGL and waits for the offscreen renderer.
// - "Frame" is the whole frame (clear, draws, flip) in real time, the form the sprite figure takes
//   (bench/image_draw.cpp): the text's cost is a frame with draws minus the empty frame (`draws` 0), driver
//   included.
// `edge` 1 draws an edge under every glyph. `distinct` 1 draws 100 different texts (each the text turned by
// one more character), as a game's windows do; `distinct` 0 repeats one text, which the layout cache answers
// for 99 of the 100 draws. The `draw_calls` counter is the draw calls handed to OpenGL per frame (the flip's
// own included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "font_text.h"
#include "platform/display/display.h"
#include "platform/font/font.h"
#include "platform/font/string_draw.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw_stats.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace {

constexpr int DRAWS_PER_FRAME = 100;

// Opens the window and a 16-pixel IPA Gothic font (antialiased; with an edge when `edged`); -1 on failure.
int Start(benchmark::State& state, bool edged) {
  if (!platform::PlatformInit(platform::PlatformConfig{.width = 800, .height = 600, .hidden = true})) {
    state.SkipWithError(platform::LastPlatformError().c_str());
    return -1;
  }
  platform::SetScreenSize(800, 600);
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
  int type = edged ? platform::FONT_TYPE_ANTIALIASING_EDGE_8X8 : platform::FONT_TYPE_ANTIALIASING_8X8;
  return platform::CreateFontHandle("IPAGothic", 16, 5, type, 1);
}

// The frame's texts: `draws` texts, all the same or each different.
std::vector<std::string> FrameTexts(bool distinct, int draws) {
  const std::string text = benchfont::MixedText300();
  std::vector<std::string> texts(size_t(draws), text);
  if (!distinct) return texts;
  size_t cut = 0;
  for (std::string& t : texts) {
    cut += uint8_t(text[cut]) < 0x80 ? 1 : 3;
    t = text.substr(cut) + text.substr(0, cut);
  }
  return texts;
}

void DrawFrame(int font, const std::vector<std::string>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) {
    platform::DrawStringToHandle(-200 + int(i % 7) * 20, int(i * 6) % 600, texts[i], 0xFFFFFF, font,
                                 0x000000);
  }
}

void Stop() {
  platform::DeleteAllFontHandles();
  platform::PlatformQuit();
}

// Draw calls per frame over the timed loop.
void CountDrawCalls(benchmark::State& state, uint64_t before) {
  state.counters["draw_calls"] = double(platform::DrawCallCount() - before) /
                                 double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_DrawText_Submit(benchmark::State& state) {
  int font = Start(state, state.range(0) != 0);
  if (font == -1) return;
  const std::vector<std::string> texts = FrameTexts(state.range(1) != 0, DRAWS_PER_FRAME);
  DrawFrame(font, texts);  // warm the atlas
  platform::FlipScreen();
  const uint64_t calls = platform::DrawCallCount();
  for (auto _ : state) {
    DrawFrame(font, texts);
    state.PauseTiming();
    platform::FlipScreen();
    state.ResumeTiming();
  }
  CountDrawCalls(state, calls);
  state.SetItemsProcessed(state.iterations() * DRAWS_PER_FRAME * 300);
  Stop();
}
BENCHMARK(BM_DrawText_Submit)
    ->ArgNames({"edge", "distinct"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_DrawText_Frame(benchmark::State& state) {
  int font = Start(state, state.range(0) != 0);
  if (font == -1) return;
  const int draws = int(state.range(2));
  const std::vector<std::string> texts = FrameTexts(state.range(1) != 0, draws);
  DrawFrame(font, texts);
  platform::FlipScreen();
  const uint64_t calls = platform::DrawCallCount();
  for (auto _ : state) {
    platform::ClearBackBuffer(0, 0, 0);
    DrawFrame(font, texts);
    platform::FlipScreen();
  }
  CountDrawCalls(state, calls);
  state.SetItemsProcessed(state.iterations() * draws * 300);
  Stop();
}
BENCHMARK(BM_DrawText_Frame)
    ->ArgNames({"edge", "distinct", "draws"})
    ->Args({0, 1, 0})
    ->Args({0, 0, DRAWS_PER_FRAME})
    ->Args({0, 1, DRAWS_PER_FRAME})
    ->Args({1, 0, DRAWS_PER_FRAME})
    ->Args({1, 1, DRAWS_PER_FRAME})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
