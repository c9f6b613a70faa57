// String drawing with a warm glyph atlas: 300 characters of mixed Japanese and Latin text drawn 100 times a
// frame at 800 x 600. "Submit" times the 100 draws (the CPU cost of the frame's text); "Frame" adds the flip,
// which waits for the offscreen renderer. `edge` 1 draws an edge under every glyph; `distinct` 1 draws 100
// different texts (each the text turned by one more character), so no layout is reused within a frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "font_text.h"
#include "platform/font/font.h"
#include "platform/font/string_draw.h"
#include "platform/graphics/blend.h"
#include "platform/display/display.h"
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

// The frame's texts: one text 100 times, or 100 different ones.
std::vector<std::string> FrameTexts(bool distinct) {
  const std::string text = benchfont::MixedText300();
  std::vector<std::string> texts(DRAWS_PER_FRAME, text);
  if (!distinct) return texts;
  size_t cut = 0;
  for (std::string& t : texts) {
    cut += uint8_t(text[cut]) < 0x80 ? 1 : 3;
    t = text.substr(cut) + text.substr(0, cut);
  }
  return texts;
}

void DrawFrame(int font, const std::vector<std::string>& texts) {
  for (int i = 0; i < DRAWS_PER_FRAME; ++i) {
    platform::DrawStringToHandle(-200 + (i % 7) * 20, (i * 6) % 600, texts[i], 0xFFFFFF, font, 0x000000);
  }
}

void Stop() {
  platform::DeleteAllFontHandles();
  platform::PlatformQuit();
}

void BM_DrawText_Submit(benchmark::State& state) {
  int font = Start(state, state.range(0) != 0);
  if (font == -1) return;
  const std::vector<std::string> texts = FrameTexts(state.range(1) != 0);
  DrawFrame(font, texts);  // warm the atlas
  platform::FlipScreen();
  for (auto _ : state) {
    DrawFrame(font, texts);
    state.PauseTiming();
    platform::FlipScreen();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * DRAWS_PER_FRAME * 300);
  Stop();
}
BENCHMARK(BM_DrawText_Submit)->ArgNames({"edge", "distinct"})->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_DrawText_Frame(benchmark::State& state) {
  int font = Start(state, state.range(0) != 0);
  if (font == -1) return;
  const std::vector<std::string> texts = FrameTexts(state.range(1) != 0);
  DrawFrame(font, texts);
  platform::FlipScreen();
  for (auto _ : state) {
    platform::ClearBackBuffer(0, 0, 0);
    DrawFrame(font, texts);
    platform::FlipScreen();
  }
  Stop();
}
BENCHMARK(BM_DrawText_Frame)->ArgNames({"edge", "distinct"})->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
