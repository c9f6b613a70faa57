// A frame of text drawn through text objects with a warm glyph atlas at 800 x 600: a 300-character message
// of Japanese and Latin with colours, ruby and icons while its typewriter runs (8 units a frame, started again
// when it has shown everything), plus 100 strings of 100 characters (each different), all drawn every frame.
// - "Submit" times only the layout-and-draw calls (our CPU); the flip, which hands the batches to OpenGL and
//   waits for the renderer, is outside the timer.
// - "Frame" is the whole frame (clear, draws, flip) in real time; `draws` 0 is the empty frame, so the text's
//   cost is the difference.
// - "Raw" draws the same glyphs as one platform string draw per text (no codes, ruby or icons), the reference
//   for the text object's own cost.
// `edge` 1 draws every text edged. The `draw_calls` counter is the draw calls handed to OpenGL per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/basic_data.h"
#include "data/database.h"
#include "font_text.h"
#include "platform/display/display.h"
#include "platform/font/font.h"
#include "platform/font/string_draw.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw_stats.h"
#include "platform/graphics/image.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/database_writers.h"
#include "support/fresh_game.h"
#include "text/compiled_text_to_plain.h"
#include "text/control_codes.h"
#include "text/font_cache.h"
#include "text/icon_set.h"
#include "text/text_object.h"

namespace {

constexpr int STRINGS = 100;

std::string Seq(uint8_t code, const std::string& args = "") {
  return std::string{SEQUENCE_START, char(args.size() + 2), char(code)} + args;
}
std::string Digits3(int v) { return {char(v / 4096 + 14), char(v / 64 % 64 + 14), char(v % 64 + 14)}; }

// The characters of the mixed text from character `first`, `count` of them (wrapping round).
std::string Characters(const std::string& text, int first, int count) {
  std::vector<std::string> chars;
  for (size_t pos = 0; pos < text.size();) {
    size_t n = uint8_t(text[pos]) < 0x80 ? 1 : 3;
    chars.push_back(text.substr(pos, n));
    pos += n;
  }
  std::string out;
  for (int i = 0; i < count; ++i) out += chars[size_t(first + i) % chars.size()];
  return out;
}

// 300 characters with a colour change every 30, a ruby every 60 and an icon every 50.
std::string Message() {
  const std::string mixed = benchfont::MixedText300();
  std::string text;
  for (int i = 0; i < 300; i += 10) {
    if (i % 30 == 0) text += Seq(CODE_COLOR, Digits3(i / 30 % 8) + "\x01");
    if (i % 50 == 0) text += Seq(CODE_ICON, Digits3(1 + i / 50 % 3));
    if (i % 60 == 0) {
      text += Seq(CODE_RUBY) + Characters(mixed, i, 4) + "," + "るびるび" + "]" + Characters(mixed, i + 4, 6);
    } else {
      text += Characters(mixed, i, 10);
    }
    if (i % 60 == 50) text += "\n";
  }
  return text;
}

void SetUpGame(bool edged) {
  test::ResetTestGameState();
  InitBasicData();
  gBasicData.bytes[BYTE_CHARSET] = 8;
  gFontCache = FontCache();
  gFontCache.defaultFontName = "IPAGothic";
  SetupFonts();
  gScreenScale = 1, gScreenWidth = 800, gScreenHeight = 600, gTileSize = 32, gFrameStep = 1;
  gDataVersion = 10000;
  gSystem.messageFontSize = 16;
  gSystem.textSpacing = 8;
  if (gSystemDatabase.types.size() <= 12) gSystemDatabase.types.resize(13), gSystemDatabase.definitions.resize(13);
  gSystemDatabase.types[12] = test::MakeDatabaseType({1000, 1001, 1002}, 14);
  gSystemDatabase.definitions[12] = test::MakeDatabaseTypeDef("Colours", {"r", "g", "b"}, std::vector<std::string>(14, "c"));
  for (int e = 0; e < 14; ++e) {
    for (int item = 0; item < 3; ++item) gSystemDatabase.WriteInt(12, e, item, 100 + 10 * e + item * 20);
  }
  gIconSet = IconSet();
  gIconSet.widths.assign(ICON_COUNT, 0);
  gIconSet.heights.assign(ICON_COUNT, 0);
  gIconSet.handles.assign(4, 0);
  std::vector<uint8_t> rgba(24 * 24 * 4, 200);
  for (int i = 1; i <= 3; ++i) {
    gIconSet.handles[size_t(i)] = platform::CreateImageFromPixels(rgba.data(), 24, 24);
    gIconSet.widths[size_t(i)] = gIconSet.heights[size_t(i)] = 24;
  }
  (void)edged;
}

struct Scene {
  TextObject message;
  std::vector<TextObject> strings;
  std::vector<std::string> plain;  // the same glyphs as plain text, message first
};

Scene MakeScene(bool edged) {
  const std::string edge = edged ? Seq(CODE_EDGE_ON) : "";
  const std::string mixed = benchfont::MixedText300();
  Scene scene;
  scene.message.sourceText = edge + Message();
  scene.message.originX = 20;
  scene.message.originY = 400;
  scene.message.LayoutAndDraw(0, 0.0, 1.0, 1.0);
  scene.plain.push_back(CompiledTextToPlain(Message()));
  scene.strings.resize(STRINGS);
  for (int i = 0; i < STRINGS; ++i) {
    TextObject& t = scene.strings[size_t(i)];
    t.sourceText = edge + Characters(mixed, i * 3, 100);
    t.instant = 1;
    t.originX = float(-200 + i % 7 * 20);
    t.originY = float(i * 6 % 600);
    t.LayoutAndDraw(0, 0.0, 1.0, 1.0);
    scene.plain.push_back(CompiledTextToPlain(Characters(mixed, i * 3, 100)));
  }
  return scene;
}

void DrawScene(Scene& scene) {
  TextObject& m = scene.message;
  m.displayCounter += 8;  // speed 240 at frame step 1
  if (m.readPos >= int(m.text.size())) m.displayCounter = 0;
  m.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  for (TextObject& t : scene.strings) t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
}

void DrawRaw(const Scene& scene, int font) {
  for (size_t i = 0; i < scene.plain.size(); ++i) {
    const TextObject& t = i == 0 ? scene.message : scene.strings[i - 1];
    platform::DrawStringToHandle(int(t.originX), int(t.originY), scene.plain[i], 0xFFFFFF, font, 0);
  }
}

bool Start(benchmark::State& state, bool edged) {
  if (!platform::PlatformInit(platform::PlatformConfig{.width = 800, .height = 600, .hidden = true})) {
    state.SkipWithError(platform::LastPlatformError().c_str());
    return false;
  }
  platform::SetScreenSize(800, 600);
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
  SetUpGame(edged);
  return true;
}

void Stop() {
  gFontCache.Clear();
  gIconSet = IconSet();
  platform::PlatformQuit();
}

void CountDrawCalls(benchmark::State& state, uint64_t before) {
  state.counters["draw_calls"] = double(platform::DrawCallCount() - before) /
                                 double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// kind 0: text objects, 1: raw string draws of the same glyphs.
template <int kind>
void BM_TextFrame_Submit(benchmark::State& state) {
  const bool edged = state.range(0) != 0;
  if (!Start(state, edged)) return;
  Scene scene = MakeScene(edged);
  const int font = gFontCache.GetHandle(0, 16, 5, edged ? 1 : 0, -1);
  auto draw = [&] { kind == 0 ? DrawScene(scene) : DrawRaw(scene, font); };
  for (int warm = 0; warm < 60; ++warm) draw();  // the typewriter's whole text, every glyph in the atlas
  platform::FlipScreen();
  const uint64_t calls = platform::DrawCallCount();
  for (auto _ : state) {
    draw();
    state.PauseTiming();
    platform::FlipScreen();
    state.ResumeTiming();
  }
  CountDrawCalls(state, calls);
  Stop();
}
BENCHMARK(BM_TextFrame_Submit<0>)->Name("BM_TextFrame_Submit")->ArgName("edge")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFrame_Submit<1>)->Name("BM_RawStrings_Submit")->ArgName("edge")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TextFrame_Frame(benchmark::State& state) {
  const bool edged = state.range(0) != 0, drawn = state.range(1) != 0;
  if (!Start(state, edged)) return;
  Scene scene = MakeScene(edged);
  for (int warm = 0; warm < 60; ++warm) DrawScene(scene);
  platform::FlipScreen();
  const uint64_t calls = platform::DrawCallCount();
  for (auto _ : state) {
    platform::ClearBackBuffer(0, 0, 0);
    if (drawn) DrawScene(scene);
    platform::FlipScreen();
  }
  CountDrawCalls(state, calls);
  Stop();
}
BENCHMARK(BM_TextFrame_Frame)
    ->ArgNames({"edge", "draws"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
