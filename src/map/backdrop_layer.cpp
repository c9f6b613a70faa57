/*
 * Loads, scrolls and draws an image that wraps round at its edges, used as panorama or as fog. One
 * set of routines serves both kinds, with a Roles value binding them to the settings of one kind.
 * Drawing first takes up a changed image number, then a waiting text, and only then uses the
 * image. Scrolling is a separate step that turns speed, map position and shake into the offset
 * that drawing reads. Image slot, size, shown number and offsets belong to the layer object, so
 * calls for both kinds on one object would overwrite each other's state.
 */
#include "map/backdrop_layer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "data/database.h"
#include "files/image_cache.h"
#include "map/map_zoom.h"
#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/graphics/image_quads.h"
#include "state/error_report.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

// While this is null, names and texts are used exactly as they are stored.
BackdropTextDecompiler gBackdropTextDecompiler = nullptr;

namespace {

constexpr int32_t BACKDROP_TYPE = 13;  // system database type of the panorama and fog images
constexpr int32_t NUMBER_NONE = -1;
constexpr int32_t NUMBER_BY_NAME = -2;
constexpr int32_t PARALLAX_LIMIT = 999;

std::string Decompile(const std::string& text) {
  return gBackdropTextDecompiler ? gBackdropTextDecompiler(text) : text;
}

// a mod m in 0 .. m - 1.
int32_t Wrap(int64_t a, int64_t m) { return m <= 0 ? 0 : int32_t(((a % m) + m) % m); }

// Splits at line feeds and drops carriage returns. The result has at least one element, so callers
// may read the first without a check; a trailing line feed adds an empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

int FogBlendMode(int32_t setting) {
  if (setting <= 0) return platform::BLEND_ALPHA;
  if (setting == 1) return platform::BLEND_ADD;
  if (setting == 2) return platform::BLEND_SUBTRACT;
  return platform::BLEND_MULTIPLY;
}

}  // namespace

// The settings a layer reads and the roles of its two offset pairs.
struct BackdropLayer::Roles {
  // Selects how speed is scaled with the frame step, and whether the image is blended or drawn
  // opaque.
  bool fog;
  // The settings are bound by reference, so a change made through the roles lands in the system
  // state at once.
  int32_t& number;
  std::string& file;
  int32_t& speedX;
  int32_t& speedY;
  int32_t& parallax;
  uint8_t& textFlag;
  std::array<int32_t, 2>& accumulator;
  std::array<int32_t, 2>& offset;
  const char16_t* missingNumber;
  const char16_t* missingName;
  const char16_t* tooSmall;
};

// Text after the digits is ignored and a line without a number gives 0: "-40px" reads as -40.
// Values beyond 32 bits stop at the limits.
int32_t LeadingInteger(const std::string& line) {
  const long long v = std::strtoll(line.c_str(), nullptr, 10);
  return int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// The panorama accumulates in pairB and is drawn from pairA; the fog uses the two pairs the other
// way round.
BackdropLayer::Roles BackdropLayer::PanoramaRoles() {
  return Roles{false, gSystem.panoramaImage, gSystem.panoramaFile, gSystem.panoramaScrollX,
               gSystem.panoramaScrollY, gSystem.panoramaSetting, gSceneController.panoramaChanged, pairB, pairA,
               u"遠景画像%d番に変更されましたが、画像がありません！",
               u"遠景画像が変更されましたが、以下の画像はありません！",
               u"変更された遠景画像が、１画面以上のサイズになっていません！ > 横%d 縦%d (必須 %dx%d以上)"};
}

BackdropLayer::Roles BackdropLayer::FogRoles() {
  return Roles{true, gSystem.fogImage, gSystem.fogFile, gSystem.fogScrollX, gSystem.fogScrollY,
               gSystem.fogSetting, gSceneController.fogChanged, pairA, pairB,
               u"フォグ画像%d番に変更されましたが、画像がありません！",
               u"フォグ画像が変更されましたが、以下の画像はありません！",
               u"変更されたフォグ画像が、１画面以上のサイズになっていません！ > 横%d 縦%d (必須 %dx%d以上)"};
}

void BackdropLayer::ChangePanorama() { Change(PanoramaRoles()); }
void BackdropLayer::ChangeFog() { Change(FogRoles()); }
void BackdropLayer::ApplyPanoramaText() { ApplyText(PanoramaRoles()); }
void BackdropLayer::ApplyFogText() { ApplyText(FogRoles()); }
void BackdropLayer::UpdatePanoramaScroll() { Scroll(PanoramaRoles()); }
void BackdropLayer::UpdateFogScroll() { Scroll(FogRoles()); }
void BackdropLayer::DrawPanorama() { Draw(PanoramaRoles()); }
void BackdropLayer::DrawFog() { Draw(FogRoles()); }

namespace {

// Loads an undivided image; its slot and size, or -1.
int32_t LoadWhole(const std::string& name, int32_t* w, int32_t* h) {
  // The slot is looked up by name only after the load has succeeded. Width and height are written
  // only on full success, so on failure the caller's values stay.
  if (!gImageCache.Load(0, 0, 0, name)) return -1;
  const int32_t slot = gImageCache.names[name];
  int iw = 0, ih = 0;
  if (!platform::GetImageSize(gImageCache.Whole(slot), &iw, &ih)) return -1;
  *w = iw;
  *h = ih;
  return slot;
}

}  // namespace

// Starts from an empty layer, so every early return leaves no image to draw. Negative numbers
// other than -1 and -2 find no name and also end without one.
void BackdropLayer::Change(const Roles& r) {
  pairA = pairB = {0, 0};
  imageSlot = -1;
  imageWidth = imageHeight = 2;
  const int32_t number = r.number;
  if (number == NUMBER_NONE) {
    r.file.clear();
    shownNumber = NUMBER_NONE;
    return;
  }
  std::string name;
  if (number == NUMBER_BY_NAME) {
    name = Decompile(r.file);
  } else if (number >= 0) {
    name = gSystemDatabase.ReadString(BACKDROP_TYPE, number, 0);
    r.speedX = gSystemDatabase.ReadInt(BACKDROP_TYPE, number, 1);
    r.speedY = gSystemDatabase.ReadInt(BACKDROP_TYPE, number, 2);
    // The parallax is the fourth item; where the type has fewer, the present setting stays in
    // force.
    if (gSystemDatabase.GetItemCount(BACKDROP_TYPE) >= 4 && gSystemDatabase.types.size() > size_t(BACKDROP_TYPE))
      r.parallax = gSystemDatabase.ReadInt(BACKDROP_TYPE, number, 3);
  }
  if (!name.empty()) {
    const int32_t slot = LoadWhole(name, &imageWidth, &imageHeight);
    if (slot < 0) {
      Missing(r, false, name);
      // Recorded on failure too: otherwise Draw would see a difference again and report the same
      // missing image on each call.
      shownNumber = number;
      return;
    }
    imageSlot = slot;
    r.file = name;
  }
  shownNumber = number;
  // Gives the new image its offset now, so that a Draw which triggered the change does not show it
  // at a stale position.
  if (imageSlot != -1) Scroll(r);
}

// Takes the image from a text of up to four lines: name, horizontal speed, vertical speed,
// parallax. Settings whose line is absent keep their value, but an empty line sets 0.
void BackdropLayer::ApplyText(const Roles& r) {
  r.textFlag = 0;
  if (r.file.find('\n') != std::string::npos) {
    const std::vector<std::string> lines = Lines(r.file);
    r.file = Decompile(lines[0]);
    if (lines.size() > 1) r.speedX = LeadingInteger(lines[1]);
    if (lines.size() > 2) r.speedY = LeadingInteger(lines[2]);
    if (lines.size() > 3) r.parallax = std::clamp(LeadingInteger(lines[3]), -PARALLAX_LIMIT, PARALLAX_LIMIT);
  } else {
    r.file = Decompile(r.file);
  }
  if (r.file.empty()) {
    // The shown number is left alone, so the next Draw normally notices the difference and lets
    // Change reset the layer.
    r.number = NUMBER_NONE;
    return;
  }
  int32_t w = 2, h = 2;
  const int32_t slot = LoadWhole(r.file, &w, &h);
  if (slot < 0) {
    Missing(r, true, r.file);
    return;
  }
  imageSlot = slot;
  imageWidth = w;
  imageHeight = h;
  // The screen size is divided by the scale to compare it in image pixels. A smaller image is
  // reported but still used.
  const int32_t s = std::max(1, gScreenScale), vw = gScreenWidth / s, vh = gScreenHeight / s;
  if (w < vw || h < vh)
    ShowRuntimeError(true, FormatText(TranslateText(r.tooSmall), w, h, vw, vh), r.file,
                     TranslateText(u"このままでは正常に表示されません、画像のサイズを１画面分に増やしてください"));
  pairA = pairB = {0, 0};
  r.number = NUMBER_BY_NAME;
  shownNumber = NUMBER_BY_NAME;
}

void BackdropLayer::Missing(const Roles& r, bool byName, const std::string& name) {
  if (byName) {
    ShowRuntimeError(true, TranslateText(r.missingName), name, "");
  } else {
    ShowRuntimeError(true, FormatText(TranslateText(r.missingNumber), r.number), name, "");
    // The name passed in may be this very string, so it is cleared only after the report has used
    // it.
    r.file.clear();
  }
  imageSlot = -1;
}

// Positions count in eighths of a pixel. With width 100 (w8 = 800), speed 8, frame step 1 and no
// parallax or shake, the accumulator goes from 0 to -792 and the offset becomes 8, one pixel; the
// next call gives -784 and 16.
void BackdropLayer::Scroll(const Roles& r) {
  if (r.number == NUMBER_NONE || imageSlot == -1) return;
  const int64_t w8 = int64_t(imageWidth) * 8, h8 = int64_t(imageHeight) * 8, f = std::max(1, gFrameStep);
  const int32_t p = r.parallax;
  int64_t ax = r.accumulator[0], ay = r.accumulator[1];
  // The frame step divides the fog's speed but multiplies the panorama's: speed 16 at step 2 adds
  // 8 or 32.
  ax += (r.fog ? r.speedX / f : f * r.speedX) + w8;
  ay += (r.fog ? r.speedY / f : f * r.speedY) + h8;
  // Parallax and shake enter the offset but are not added up in the accumulator. Parallax 0
  // ignores the map position, 2 moves the layer by the full display value, 4 by half, and a
  // negative setting reverses the direction.
  const int64_t px = ax + (p != 0 ? -2 * int64_t(gMap.displayX) / p : 0) + gMap.shakePixelsX;
  const int64_t qy = ay + (p != 0 ? -2 * int64_t(gMap.displayY) / p : 0) + h8 + gMap.shakePixelsY;
  // Takes off whole image widths only, so the accumulator stays small while the visible position
  // does not change.
  if (px + w8 > w8) ax = ax - (px + w8) + (px + w8) % w8;
  if (qy > h8) ay = ay - qy + qy % h8;
  r.accumulator = {int32_t(ax), int32_t(ay)};
  r.offset = {Wrap(px + w8, w8), Wrap(qy, h8)};
}

void BackdropLayer::Draw(const Roles& r) {
  // The number is handled before the text because Change resets the slot and offsets, and would
  // undo an image that the text had just set.
  if (shownNumber != r.number) Change(r);
  if (r.textFlag) ApplyText(r);
  if (r.number == NUMBER_NONE || imageSlot == -1) return;
  // A reload whose file had gone empties the cache entry: the image is missing from then on.
  const int image = gImageCache.Whole(imageSlot);
  if (image == -1) {
    Missing(r, r.number == NUMBER_BY_NAME, r.file);
    return;
  }
  if (r.fog) {
    platform::SetBlendMode(FogBlendMode(gSystem.fogBlendMode), std::clamp(gSystem.fogOpacity, 0, 255));
  } else {
    platform::SetBlendMode(platform::BLEND_NONE, 255);
  }
  DrawWrapped(image, r.offset[0], r.offset[1], !r.fog);
}

void BackdropLayer::DrawWrapped(int image, int32_t dx8, int32_t dy8, bool opaque) const {
  const int32_t w = imageWidth, h = imageHeight, s = std::max(1, gScreenScale), zoom = gMap.zoom;
  struct Part {
    int32_t srcX, srcY, width, height, x, y;
  };
  // Cuts the image at the offset and swaps the pieces round. With width 100 and dx 30, source
  // columns 0-69 go to x 30 and columns 70-99 to x 0. Together the parts cover one image size,
  // which is why the image must fill the screen.
  auto parts = [&](int32_t dx, int32_t dy) {
    return std::array<Part, 4>{Part{0, 0, w - dx, h - dy, dx, dy}, Part{w - dx, h - dy, dx, dy, 0, 0},
                               Part{w - dx, 0, dx, h - dy, 0, dy}, Part{0, h - dy, w - dx, dy, dx, 0}};
  };
  // The zoom and the pan centre are any ints that a command or a save holds: worked out in 64 bits and in
  // real numbers.
  if (int64_t{zoom} * s == 100) {
    for (const Part& p : parts(dx8 / 8, dy8 / 8))
      if (p.width > 0 && p.height > 0) platform::DrawImageRect(p.x, p.y, p.srcX, p.srcY, p.width, p.height, image, !opaque);
    return;
  }
  // Offsets 4 to 7 would divide to 0, and the strip before the offset would be skipped although
  // the offset edge starts up to 7/8 pixel in. Rounded to 8, the strip gets one pixel.
  if (dx8 >= 4 && dx8 <= 7) dx8 = 8;
  if (dy8 >= 4 && dy8 <= 7) dy8 = 8;
  const int32_t dx = dx8 / 8, dy = dy8 / 8;
  // Screen coordinate of an image edge: X x s moved about the pan centre; the offset edge keeps its eighths.
  auto edgeX = [&](int32_t X, bool offsetEdge) {
    const double base = offsetEdge ? double(dx8) * s / 8 : double(X) * s;
    // The pan centre keeps its place while other points move away from or towards it. With s 2,
    // zoom 150 and panX 160, X 160 stays at 320 and X 200 goes from 400 to 440.
    return base + (double(X) - gMap.panX) * (double(zoom) - 100) * s / 100;
  };
  auto edgeY = [&](int32_t Y, bool offsetEdge) {
    const double base = offsetEdge ? double(dy8) * s / 8 : double(Y) * s;
    return base + (double(Y) - gMap.panY) * (double(zoom) - 100) * s / 100;
  };
  for (const Part& p : parts(dx, dy)) {
    if (p.width <= 0 || p.height <= 0) continue;
    const int32_t right = p.x + p.width, bottom = p.y + p.height;
    // Parts that meet at the offset compute that edge with the same flag and so get the same
    // coordinate, which leaves no seam between them.
    const float x1 = float(edgeX(p.x, p.x == dx)), y1 = float(edgeY(p.y, p.y == dy));
    const float x2 = float(edgeX(right, right == dx)), y2 = float(edgeY(bottom, bottom == dy));
    // Corners run top-left, top-right, bottom-left, bottom-right.
    const platform::ImageQuad quad{{x1, x2, x1, x2}, {y1, y1, y2, y2}, float(p.srcX), float(p.srcY),
                                   float(p.width), float(p.height)};
    platform::DrawImageQuads(image, &quad, 1, !opaque);
  }
}
