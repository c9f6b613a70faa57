// A frame of text drawn through text objects with a warm glyph atlas at 800 x 600: a 300-character message
// of Japanese and Latin with colours, ruby and icons while its typewriter runs (8 units a frame, started again
// when it has shown everything), plus 100 strings of 100 characters (each different), all drawn every frame.
// One run measures, each iteration, side by side: an empty frame (clear and flip), the text frame plain and
// edged, and the same glyphs drawn raw (one platform string draw per text, no codes, ruby or icons), each
// frame cleared and flipped. Counters, per frame:
// - `cpu_ms`, `cpu_edge_ms`: our CPU, the calling thread's CPU time in the layout-and-draw calls (the
//   benchmark's time is `cpu_ms`); `raw_cpu_ms`, `raw_cpu_edge_ms`: the same for the raw string draws;
//   `vs_raw`, `vs_raw_edge`: the ratios; `edge_vs_plain`: cpu_edge_ms / cpu_ms; `cpu_noicon_ms`,
//   `vs_raw_noicon`: the plain text frame with the message's icons left out (the raw draws have none; each
//   icon is an image of its own, so each one is a separate draw call), and its ratio to the raw draws.
// - `frame_ms`, `frame_edge_ms`: the whole text frame in real time (clear, draws, flip) above the empty
//   frame, driver included; `frame_vs_cpu`, `frame_edge_vs_cpu`: those over our CPU; `frame_all_cpu_ms`: the
//   process's CPU time (the renderer's threads included) of the plain frame above the empty one.
// - `draw_calls`, `draw_calls_edge`: draw calls handed to OpenGL by the text (the empty frame's taken off).
// - `pixels`: the glyph and icon pixels one plain frame covers, for the fill rate.
// BM_TextFillFloor asks whether the whole frame is bound by the renderer's pixel fill: in one run, each
// iteration, the plain text frame, the same number of quads with the same sizes and places drawn from one
// plain texture without any text code (`floor_ms`), and those quads shrunk to one pixel (`dot_ms`), each above
// an empty frame in real time. `fill_ms` = floor_ms - dot_ms is the filling alone; `fill_mpix_s` the fill rate
// in million pixels a second; `text_vs_floor` = frame_ms / floor_ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/basic_data.h"
#include "data/database.h"
#include "font_text.h"
#include "platform/display/display.h"
#include "platform/font/font.h"
#include "platform/font/string_draw.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw_stats.h"
#include "platform/graphics/image.h"
#include "platform/graphics/image_quads.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"
#include "text/compiled_text_to_plain.h"
#include "text/control_codes.h"
#include "text/font_cache.h"
#include "text/icon_set.h"
#include "text/text_object.h"
#include "thread_cpu_time.h"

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

// 300 characters with a colour change every 30, a ruby every 60 and (with `icons`) an icon every 50.
std::string Message(bool icons = true) {
  const std::string mixed = benchfont::MixedText300();
  std::string text;
  for (int i = 0; i < 300; i += 10) {
    if (i % 30 == 0) text += Seq(CODE_COLOR, Digits3(i / 30 % 8) + "\x01");
    if (icons && i % 50 == 0) text += Seq(CODE_ICON, Digits3(1 + i / 50 % 3));
    if (i % 60 == 0) {
      text += Seq(CODE_RUBY) + Characters(mixed, i, 4) + "," + "るびるび" + "]" + Characters(mixed, i + 4, 6);
    } else {
      text += Characters(mixed, i, 10);
    }
    if (i % 60 == 50) text += "\n";
  }
  return text;
}

void SetUpGame() {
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
}

struct Scene {
  TextObject message;
  std::vector<TextObject> strings;
  std::vector<std::string> plain;  // the same glyphs as plain text, message first
};

Scene MakeScene(bool edged, bool icons = true) {
  const std::string edge = edged ? Seq(CODE_EDGE_ON) : "";
  const std::string mixed = benchfont::MixedText300();
  Scene scene;
  scene.message.sourceText = edge + Message(icons);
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

bool Start(benchmark::State& state) {
  if (!platform::PlatformInit(platform::PlatformConfig{.width = 800, .height = 600, .hidden = true})) {
    state.SkipWithError(platform::LastPlatformError().c_str());
    return false;
  }
  platform::SetScreenSize(800, 600);
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
  SetUpGame();
  return true;
}

void Stop() {
  gFontCache.Clear();
  gIconSet = IconSet();
  platform::PlatformQuit();
}

int64_t RealNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

int64_t ProcessCpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Sums of one kind of frame over the run.
struct FrameSums {
  double cpu = 0, real = 0, allCpu = 0, calls = 0;
};

// One cleared and flipped frame with `draw` inside it.
template <typename Draw>
void TimeFrame(FrameSums* sums, Draw draw) {
  const int64_t real = RealNanoseconds(), all = ProcessCpuNanoseconds();
  const uint64_t calls = platform::DrawCallCount();
  platform::ClearBackBuffer(0, 0, 0);
  const int64_t cpu = ThreadCpuNanoseconds();
  draw();
  sums->cpu += double(ThreadCpuNanoseconds() - cpu) * 1e-6;
  platform::FlipScreen();
  sums->real += double(RealNanoseconds() - real) * 1e-6;
  sums->allCpu += double(ProcessCpuNanoseconds() - all) * 1e-6;
  sums->calls += double(platform::DrawCallCount() - calls);
}

// The pixels the glyph quads and icons of one frame of the scene cover (a warm atlas, no clipping).
double CoveredPixels(const Scene& scene, int font) {
  double pixels = 0;
  for (const std::string& text : scene.plain) pixels += benchfont::GlyphPixels(font, text);
  return pixels + 8.0 * 24 * 24;  // the icons of the message
}

void BM_TextFrame(benchmark::State& state) {
  if (!Start(state)) return;
  Scene plain = MakeScene(false), edged = MakeScene(true), noIcons = MakeScene(false, false);
  const int plainFont = gFontCache.GetHandle(0, 16, 5, 0, -1), edgedFont = gFontCache.GetHandle(0, 16, 5, 1, -1);
  auto drawPlain = [&] { DrawScene(plain); };
  auto drawEdged = [&] { DrawScene(edged); };
  auto drawNoIcons = [&] { DrawScene(noIcons); };
  auto rawPlain = [&] { DrawRaw(plain, plainFont); };
  auto rawEdged = [&] { DrawRaw(edged, edgedFont); };
  for (int warm = 0; warm < 60; ++warm) {  // the typewriter's whole text, every glyph in the atlas
    drawPlain(), drawEdged(), drawNoIcons(), rawPlain(), rawEdged();
    platform::FlipScreen();
  }
  FrameSums empty, text, textEdged, textNoIcons, raw, rawEdge;
  for (auto _ : state) {
    const double before = text.cpu;
    TimeFrame(&empty, [] {});
    TimeFrame(&text, drawPlain);
    TimeFrame(&textEdged, drawEdged);
    TimeFrame(&textNoIcons, drawNoIcons);
    TimeFrame(&raw, rawPlain);
    TimeFrame(&rawEdge, rawEdged);
    state.SetIterationTime((text.cpu - before) * 1e-3);
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  auto& c = state.counters;
  c["cpu_ms"] = text.cpu / n;
  c["cpu_edge_ms"] = textEdged.cpu / n;
  c["raw_cpu_ms"] = raw.cpu / n;
  c["raw_cpu_edge_ms"] = rawEdge.cpu / n;
  c["vs_raw"] = text.cpu / std::max(raw.cpu, 1e-9);
  c["vs_raw_edge"] = textEdged.cpu / std::max(rawEdge.cpu, 1e-9);
  c["cpu_noicon_ms"] = textNoIcons.cpu / n;
  c["vs_raw_noicon"] = textNoIcons.cpu / std::max(raw.cpu, 1e-9);
  c["edge_vs_plain"] = textEdged.cpu / std::max(text.cpu, 1e-9);
  c["frame_ms"] = (text.real - empty.real) / n;
  c["frame_edge_ms"] = (textEdged.real - empty.real) / n;
  c["frame_vs_cpu"] = (text.real - empty.real) / std::max(text.cpu, 1e-9);
  c["frame_edge_vs_cpu"] = (textEdged.real - empty.real) / std::max(textEdged.cpu, 1e-9);
  c["frame_all_cpu_ms"] = (text.allCpu - empty.allCpu) / n;
  c["draw_calls"] = (text.calls - empty.calls) / n;
  c["draw_calls_edge"] = (textEdged.calls - empty.calls) / n;
  c["pixels"] = CoveredPixels(plain, plainFont);
  Stop();
}
BENCHMARK(BM_TextFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The glyph quads of the scene's plain texts where the raw draws put them, plus the message's icons, each
// `side` pixels square when side > 0. Source rectangles lie inside a texture of `textureSize`.
std::vector<platform::ImageQuad> SceneQuads(const Scene& scene, int font, int side, int textureSize) {
  const platform::FontRecord* record = platform::FindFont(font);
  std::vector<platform::ImageQuad> quads;
  auto add = [&](float x, float y, float w, float h) {
    if (side > 0) w = h = float(side);
    const float sw = std::min(w, float(textureSize)), sh = std::min(h, float(textureSize));
    quads.push_back(platform::ImageQuad{{x, x + w, x, x + w}, {y, y, y + h, y + h}, 0, 0, sw, sh});
  };
  for (size_t i = 0; record && i < scene.plain.size(); ++i) {
    const TextObject& t = i == 0 ? scene.message : scene.strings[i - 1];
    platform::StringLayout layout;
    platform::LayoutString(*record, scene.plain[i], &layout);
    for (const platform::PlacedGlyph& g : layout.bodies) {
      add(float(int(t.originX)) + g.x, float(int(t.originY)) + g.y, g.width, g.height);
    }
  }
  for (int icon = 0; icon < 8; ++icon) add(20.0f + icon * 60.0f, 400.0f, 24, 24);
  return quads;
}

void BM_TextFillFloor(benchmark::State& state) {
  if (!Start(state)) return;
  Scene plain = MakeScene(false);
  const int font = gFontCache.GetHandle(0, 16, 5, 0, -1);
  constexpr int TEXTURE = 64;
  const std::vector<uint8_t> coverage(TEXTURE * TEXTURE, 255);
  const int texture = platform::CreateImageFromPixels(coverage.data(), TEXTURE, TEXTURE, platform::PixelFormat::ALPHA8);
  const std::vector<platform::ImageQuad> same = SceneQuads(plain, font, 0, TEXTURE);
  const std::vector<platform::ImageQuad> dots = SceneQuads(plain, font, 1, TEXTURE);
  auto drawText = [&] { DrawScene(plain); };
  auto drawQuads = [&](const std::vector<platform::ImageQuad>& quads) {
    platform::DrawImageQuadsTinted(texture, quads.data(), int(quads.size()), true, 0xFFFFFF);
  };
  for (int warm = 0; warm < 60; ++warm) {
    drawText(), drawQuads(same), drawQuads(dots);
    platform::FlipScreen();
  }
  FrameSums empty, text, floor, dot;
  for (auto _ : state) {
    const double before = floor.real;
    TimeFrame(&empty, [] {});
    TimeFrame(&text, drawText);
    TimeFrame(&floor, [&] { drawQuads(same); });
    TimeFrame(&dot, [&] { drawQuads(dots); });
    state.SetIterationTime((floor.real - before) * 1e-3);
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  double pixels = 0;
  for (const platform::ImageQuad& q : same) pixels += double(q.x[1] - q.x[0]) * double(q.y[2] - q.y[0]);
  auto& c = state.counters;
  c["frame_ms"] = (text.real - empty.real) / n;
  c["floor_ms"] = (floor.real - empty.real) / n;
  c["dot_ms"] = (dot.real - empty.real) / n;
  c["fill_ms"] = (floor.real - dot.real) / n;
  c["fill_mpix_s"] = pixels / std::max((floor.real - dot.real) / n, 1e-9) * 1e-3;
  c["text_vs_floor"] = (text.real - empty.real) / std::max(floor.real - empty.real, 1e-9);
  c["quads"] = double(same.size());
  c["pixels"] = pixels;
  Stop();
}
BENCHMARK(BM_TextFillFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
