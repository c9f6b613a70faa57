// Picture drawing at 1280 x 720 (offscreen), three scenes: one full-screen picture zoomed 300 % (bilinear,
// turned, tinted); 2,000 32 x 32 pictures with tint, rotation, flash and blends 0-4; 200 string pictures.
// Each iteration draws the frame twice, in one run: through DrawPictureBand (the pictures' own work) and as
// the same quads drawn bare by the platform with the same blend, brightness and passes. Per frame:
// - picture_ms, bare_ms: the whole frame (clear, draws, flip) in real time; the flip hands the batches to
//   OpenGL and waits for the renderer;
// - picture_submit_ms, bare_submit_ms: the draw calls alone (our CPU);
// - frame_budget / submit_budget: picture_ms and picture_submit_ms over the 16.7 ms of a 60 Hz frame;
// - frame_vs_bare / submit_vs_bare: the same over the bare figures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "data/basic_data.h"
#include "font_text.h"
#include "picture/picture_frame.h"
#include "picture/picture_list.h"
#include "platform/font/string_draw.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/display/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "support/fresh_game.h"
#include "text/font_cache.h"

namespace {

constexpr int W = 1280, H = 720;
constexpr double kBudgetMs = 16.7;
using Clock = std::chrono::steady_clock;

// What the platform is asked for one picture: up to two passes of one turned quad, or a string.
struct BareDraw {
  // DrawBare tells the two kinds apart by this field: 0 or more draws a turned quad, -1 draws the
  // text with its font.
  int image = -1;
  // For an image, (x, y) is the screen point on which the image's own point (cx, cy) lands; for a
  // string it is the position passed to the string draw, and cx and cy stay unused.
  float x = 0, y = 0, cx = 0, cy = 0;
  // Scale factors with 1 for 100 %, and an angle in radians, unlike the picture's percent and
  // tenths of a degree.
  double sx = 1, sy = 1, angle = 0;
  int mode = 1, param = 255;
  // Brightness of the first pass, which can only darken, and of the additive second pass, which is
  // drawn only when lighten is set.
  int dark[3] = {255, 255, 255}, light[3] = {0, 0, 0};
  bool lighten = false;
  std::string text;
  int font = -1;
};

// Fills four bytes a pixel with a pattern that varies with the seed; the colour sums wrap at 256.
// Alpha is 255 within w / 2 of the centre and 60 outside: in a 32 x 32 cell the corner (0, 0) is
// about 22.6 from the centre, so it gets 60.
std::vector<uint8_t> Pixels(int w, int h, int seed) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = px.data() + (size_t(y) * w + x) * 4;
      p[0] = uint8_t(x * 7 + seed * 20), p[1] = uint8_t(y * 5), p[2] = uint8_t((x ^ y) + seed);
      p[3] = uint8_t(std::hypot(x - w / 2.0, y - h / 2.0) < w / 2.0 ? 255 : 60);
    }
  }
  return px;
}

// Start and current values are set alike here and in the scenes, so a picture has no difference
// between them to move through. A caller that changes one has to change the other too.
Zere_Picture ImagePicture(int32_t number, int image, int w, int h) {
  Zere_Picture p;
  p.number = number, p.notShown = 0, p.framesLeft = -1;
  p.cellHandles = {image};
  p.cellWidth = p.startCellWidth = w, p.cellHeight = p.startCellHeight = h;
  p.opacity = p.startOpacity = 255;
  return p;
}

void OneLargePicture() {
  // The + 1 makes up for the integer division: 427 x 241 at 300 % is 1281 x 723, just over the
  // screen, where 426 would give only 1278.
  const int w = W / 3 + 1, h = H / 3 + 1;
  const std::vector<uint8_t> px = Pixels(w, h, 1);
  Zere_Picture p = ImagePicture(1, platform::CreateImageFromPixels(px.data(), w, h), w, h);
  p.anchor = p.startAnchor = 1;
  p.x = p.startX = W / 2, p.y = p.startY = H / 2;
  p.zoomX = p.startZoomX = p.zoomY = p.startZoomY = 300;
  p.angle = p.startAngle = 50;
  p.tintR = p.startTintR = 60, p.tintG = p.startTintG = -40;
  gPictures.pictures.push_back(p);
}

void ManySmallPictures() {
  std::vector<uint8_t> sheet(32 * 16 * 32 * 4);
  for (int i = 0; i < 16; ++i) {
    const std::vector<uint8_t> cell = Pixels(32, 32, i);
    // Cells lie side by side, so each of a cell's rows is copied on its own: row y of cell i
    // starts at pixel y * 512 + i * 32 of the sheet.
    for (int y = 0; y < 32; ++y) std::copy_n(cell.data() + y * 32 * 4, 32 * 4, sheet.data() + (y * 32 * 16 + i * 32) * 4);
  }
  std::vector<int> cells;
  platform::SplitImageByCount(platform::CreateImageFromPixels(sheet.data(), 32 * 16, 32), 16, 1, &cells);
  for (int i = 0; i < 2000; ++i) {
    Zere_Picture p = ImagePicture(i + 1, cells[size_t(i % 16)], 32, 32);
    // 37 shares no factor with 1280 nor 53 with 720, so a position would repeat only after 11,520
    // pictures; all 2,000 differ.
    p.x = p.startX = (i * 37) % W, p.y = p.startY = (i * 53) % H;
    // The + 1 keeps the angle off 0, so it runs from 1 to 3600 tenths of a degree.
    p.angle = p.startAngle = (i * 97) % 3600 + 1;
    // BareDraws uses this as an unchecked index into its five modes, so it has to stay within 0 to
    // 4.
    p.blend = i % 5;
    p.tintR = p.startTintR = i % 3 == 0 ? 127 : -50;
    // The frames left run from 1 to 30, so the pictures stand at different stages of the flash.
    p.flashColor = PackPictureColor(150, 100, 180), p.flashFrames = 30, p.flashFramesLeft = 1 + i % 30;
    gPictures.pictures.push_back(p);
  }
}

void StringPictures() {
  InitBasicData();
  gFontCache = FontCache();
  gFontCache.defaultFontName = "IPAGothic";
  SetupFonts();
  const std::string mixed = benchfont::MixedText300();
  for (int i = 0; i < 200; ++i) {
    Zere_Picture p;
    p.number = i + 1, p.notShown = 0, p.framesLeft = -1, p.isString = 1;
    p.opacity = p.startOpacity = 255;
    // Forty different texts, starting at bytes 0 to 117. Both copies are set because the text
    // object is measured while BareDraws reads p.text.
    p.text = p.textObject->sourceText = mixed.substr(size_t(i % 40) * 3, 60);
    p.textObject->instant = 1;
    int w = 0, h = 0;
    p.textObject->Measure(&w, &h);
    p.cellWidth = p.startCellWidth = w, p.cellHeight = p.startCellHeight = h;
    p.x = p.startX = (i * 61) % (W - 200), p.y = p.startY = (i * 29) % H;
    p.tintB = p.startTintB = i % 2 ? 100 : 0;
    gPictures.pictures.push_back(p);
  }
}

// The platform calls each picture makes, taken from its frame once.
std::vector<BareDraw> BareDraws() {
  // Indexed by the picture's blend, giving the platform's mode number: blend 3 becomes 11.
  static constexpr int kModes[] = {1, 2, 3, 11, 10};
  std::vector<BareDraw> out;
  const int font = gFontCache.GetHandle(0, 24, 5, 0, -1);
  for (Zere_Picture& p : gPictures.pictures) {
    PictureFrame f;
    // A picture without a frame to draw gets no bare draw either, so the result can be shorter
    // than the picture list.
    if (!ComputePictureFrame(p, f)) continue;
    BareDraw d;
    d.mode = kModes[p.blend], d.param = f.curOpacity;
    for (int k = 0; k < 3; ++k) {
      const int sum = f.tint[k] + f.effect[k];
      // A sum of 60 gives dark 255 and light 60; a sum of -40 gives dark 215 and light 0.
      d.dark[k] = std::clamp(255 + std::min(0, sum), 0, 255), d.light[k] = std::clamp(sum, 0, 255);
      // Decided from the start and target tints, not the current sum, so the second pass can be
      // asked for even while light is 0 in all three channels.
      d.lighten = d.lighten || f.targetTint[k] + f.effect[k] > 0 || f.startTint[k] + f.effect[k] > 0;
    }
    if (p.isString) {
      d.text = p.text, d.font = font, d.x = float(p.drawnLeft), d.y = float(p.drawnTop);
    } else {
      d.image = p.cellHandles[0];
      d.x = float(std::trunc(f.centreX)), d.y = float(std::trunc(f.centreY));
      d.cx = float(p.cellWidth / 2), d.cy = float(p.cellHeight / 2);
      // A zoom of 300 becomes 3.0, and an angle of 50, which is 5 degrees, becomes about 0.087.
      d.sx = f.curZoomX / 100, d.sy = f.curZoomY / 100, d.angle = f.curAngle * 3.1415926535 / 1800;
    }
    out.push_back(d);
  }
  return out;
}

void DrawBare(const std::vector<BareDraw>& draws) {
  for (const BareDraw& d : draws) {
    for (int pass = 0; pass < (d.lighten ? 2 : 1); ++pass) {
      const int* b = pass == 0 ? d.dark : d.light;
      platform::SetBlendMode(pass == 0 ? d.mode : platform::BLEND_ADD, d.param);
      platform::SetDrawBrightness(b[0], b[1], b[2]);
      if (d.image >= 0) {
        platform::DrawRotatedEx(d.x, d.y, d.cx, d.cy, d.sx, d.sy, d.angle, d.image, true);
      } else {
        platform::DrawStringToHandle(int(d.x), int(d.y), d.text, 0xFFFFFF, d.font, 0);
      }
    }
  }
  // Blend mode and brightness are platform state that outlasts the draw, so both go back to
  // neutral before the next frame.
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  platform::SetDrawBrightness(255, 255, 255);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_PictureFrame(benchmark::State& state) {
  if (!platform::PlatformInit(platform::PlatformConfig{.width = W, .height = H, .hidden = true})) {
    state.SkipWithError(platform::LastPlatformError().c_str());
    return;
  }
  platform::SetScreenSize(W, H);
  test::ResetTestGameState();
  gScreenScale = 1, gScreenWidth = W, gScreenHeight = H, gDataVersion = 325, gFrameStep = 1;
  gPictures = PictureList();
  const int64_t scene = state.range(0);
  scene == 0 ? OneLargePicture() : scene == 1 ? ManySmallPictures() : StringPictures();
  // The scenes push straight into the vector, so the list's index has to be rebuilt before
  // anything is drawn.
  gPictures.Reindex();
  platform::SetSamplingMode(platform::SAMPLING_BILINEAR);
  // Taken after the scene is built and outside the timed loop, so working out the frames adds
  // nothing to the bare figures.
  const std::vector<BareDraw> bare = BareDraws();
  // Five untimed rounds of both ways keep first-use costs out of the figures.
  for (int warm = 0; warm < 5; ++warm) DrawPictureBand(0), DrawBare(bare), platform::FlipScreen();
  double pictureMs = 0, pictureSubmit = 0, bareMs = 0, bareSubmit = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    platform::ClearBackBuffer(0, 0, 0);
    const auto t1 = Clock::now();
    DrawPictureBand(0);
    const auto t2 = Clock::now();
    platform::FlipScreen();
    const auto t3 = Clock::now();
    platform::ClearBackBuffer(0, 0, 0);
    const auto t4 = Clock::now();
    DrawBare(bare);
    const auto t5 = Clock::now();
    platform::FlipScreen();
    const auto t6 = Clock::now();
    pictureMs += Ms(t3 - t0), pictureSubmit += Ms(t2 - t1), bareMs += Ms(t6 - t3), bareSubmit += Ms(t5 - t4);
    // Only the picture half is reported as the iteration's time; the bare half shows up in the
    // counters alone.
    state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["picture_ms"] = pictureMs / n;
  state.counters["bare_ms"] = bareMs / n;
  state.counters["picture_submit_ms"] = pictureSubmit / n;
  state.counters["bare_submit_ms"] = bareSubmit / n;
  state.counters["frame_budget"] = pictureMs / n / kBudgetMs;
  state.counters["submit_budget"] = pictureSubmit / n / kBudgetMs;
  // Both totals cover the same iterations, so their ratio needs no division by n; the tiny floor
  // prevents a division by zero.
  state.counters["frame_vs_bare"] = pictureMs / std::max(bareMs, 1e-9);
  state.counters["submit_vs_bare"] = pictureSubmit / std::max(bareSubmit, 1e-9);
  // Fonts and pictures are dropped while the platform is still up, because they hold its handles;
  // the next scene starts it anew.
  gFontCache.Clear();
  gPictures = PictureList();
  platform::PlatformQuit();
}
// scene 0: one full-screen picture, 1: 2,000 small pictures, 2: 200 string pictures.
BENCHMARK(BM_PictureFrame)->ArgName("scene")->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
