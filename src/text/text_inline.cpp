// Ruby and inline icons and images in a text object's layout pass.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "files/game_file.h"
#include "files/image_cache.h"
#include "messages/translate.h"
#include "platform/font/glyph_run.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "state/data_version.h"
#include "state/error_report.h"
#include "state/saturate.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "text/compiled_sequence.h"
#include "text/compiled_text_to_plain.h"
#include "text/icon_set.h"
#include "text/inline_image_options.h"
#include "text/layout_pass.h"

namespace {

constexpr int RUBY_COLOR = 13;

int CharBytes(const std::string& text, size_t pos) {
  return int(std::min(Utf8CharLength(uint8_t(text[pos])), text.size() - pos));
}

std::string Formatted(const char16_t* key, int value) {
  char line[256];
  std::snprintf(line, sizeof line, TranslateText(key), value);
  return line;
}

std::string LocationOf(const TextObject& t) {
  std::string location = TranslateText(u"処理地点:【");
  if (t.originMapEvent != -1) location += Formatted(u"マップEv %d ", t.originMapEvent);
  if (t.originCommonEvent != -1) location += Formatted(u"コモンEv %d ", t.originCommonEvent);
  return location + Formatted(u"行 %d 】", t.originLine);
}

bool Reported(const TextObject& t, const std::string& key) {
  return std::find(t.reported.begin(), t.reported.end(), key) != t.reported.end();
}

// A measuring pass gives the current line a raw width entry (a drawing pass records nothing).
void GrowRawWidths(TextObject& t) {
  TextLineMetrics* measuring = t.Measuring();
  if (!measuring) return;
  std::vector<int>& raw = measuring->lineRawWidths;
  if (raw.size() < size_t(std::max(t.line, 0)) + 1) raw.resize(size_t(t.line) + 1, 0);
}

}  // namespace

// The ruby over the base: spread over a wider base, centred over a narrower one.
void LayoutPass::DrawRuby(const std::string& text, size_t start, size_t end, int baseStartX, int baseFontSize) {
  const int handle = Handle(t.rubySize);
  std::vector<Found> chars;
  int r = 0;
  for (size_t pos = start; pos < end;) {
    const int n = CharBytes(text, pos);
    chars.push_back(Character(pos, n, handle));
    r += Width(chars.back());
    pos += size_t(n);
  }
  if (!draw || chars.empty()) return;
  const int b = t.penX - baseStartX;
  const int k = int(chars.size());
  // The stored ruby size is unbounded (a system variable): its lift is worked out in 64 bits.
  const int y = SaturateToInt32(int64_t{t.penY} + h - int64_t{t.rubySize} * t.scaleFactor / 2 - baseFontSize);
  int x = (baseStartX + t.penX) / 2 - r / 2;
  for (int i = 0; i < k; ++i) {
    const int width = Width(chars[size_t(i)]);
    const int at = b >= r ? baseStartX + int(std::trunc(double(i) / k * b)) + (b / k - width) / 2 : x;
    DrawCharacter(chars[size_t(i)], handle, at, y, y, t.rubySize);
    x += width;
  }
}

void LayoutPass::Ruby() {
  h = std::max(h, t.fontSize);
  if (!draw) t.UpdateLineMetrics(h);
  const int baseStartX = t.penX, baseFontSize = t.fontSize, savedColor = t.colorIndex;
  if (gDataVersion >= 230) ++t.codeBytes;
  const std::string& text = t.text;
  const size_t baseStart = size_t(t.readPos);
  const int handle = Handle(t.fontSize);
  size_t pos = baseStart;
  while (pos < text.size() && text[pos] != ',') {
    const int n = CharBytes(text, pos);
    t.readPos = int(pos) + n;
    t.codeBytes += std::max(0, n - 2);
    if (gDataVersion >= 230 && draw && !instantDisplay && t.codeBytes + int(t.displayCounter) < t.readPos) {
      stopped = true;  // the rest of the base and its ruby show in a later frame
      return;
    }
    const Found c = Character(pos, n, handle);
    if (draw) DrawAtPen(c, handle);
    t.penX += std::max(0, Advance(c, n, false));
    pos += size_t(n);
  }
  const int baseBytes = int(pos - baseStart);
  const size_t rubyStart = std::min(pos + 1, text.size());
  size_t rubyEnd = rubyStart;
  while (rubyEnd < text.size() && text[rubyEnd] != ']') rubyEnd += size_t(CharBytes(text, rubyEnd));
  t.readPos = int(std::min(rubyEnd + 1, text.size()));
  t.fontSize = t.rubySize;
  t.colorIndex = RUBY_COLOR;
  DrawRuby(text, rubyStart, rubyEnd, baseStartX, baseFontSize);
  t.colorIndex = savedColor;
  t.fontSize = baseFontSize;
  if (gDataVersion >= 230) {
    t.codeBytes += int(rubyEnd - rubyStart) + 1;
  } else {
    if (draw) t.displayCounter = std::max(t.displayCounter, double(t.readPos - baseBytes));
    t.codeBytes -= baseBytes;
  }
  ++items;
  if (!draw) t.UpdateLineMetrics(h);
}

void LayoutPass::Icon(int number, bool sharp) {
  GrowRawWidths(t);
  const int handle = number < ICON_COUNT ? gIconSet.Handle(number) : 0;
  if (handle < 1) return;
  PlaceImage(handle, gIconSet.widths[size_t(number)] * imagePercent / 100,
             gIconSet.heights[size_t(number)] * imagePercent / 100, sharp);
}

void LayoutPass::Image(bool sharp) {
  GrowRawWidths(t);
  const std::string& text = t.text;
  const size_t start = size_t(t.readPos);
  size_t end = start;
  while (end < text.size() && text[end] != ']') end += size_t(CharBytes(text, end));
  t.readPos = int(std::min(end + 1, text.size()));
  const InlineImageOptions options = ParseInlineImageName(CompiledTextToPlain(text.substr(start, end - start)));
  const int whole = InlineImage(options.file);
  if (whole == -1) return;  // missing: nothing stands in the line, the pen stays
  int width = 0, height = 0;
  platform::GetImageSize(whole, &width, &height);
  const ImageRect rect = InlineImageRect(options, width, height, gSystem.frameCounter);
  if (rect.width <= 0 || rect.height <= 0) return;  // an empty cut shows nothing
  const bool part = options.kind != InlineImageOptions::WHOLE;
  const int image = part && draw ? platform::DeriveImage(rect.x, rect.y, rect.width, rect.height, whole) : whole;
  PlaceImage(image, rect.width * imagePercent / 100, rect.height * imagePercent / 100, sharp);
  if (part && draw) platform::DeleteImage(image);
}

int LayoutPass::InlineImage(const std::string& file) {
  const std::string key = "image:" + file, unusable = "image found, unusable:" + file;
  const std::string path = gDataPath + file;
  // A missing file is reported once per text, not in every frame that draws it; the cache is asked again
  // only once the file exists, so its own report does not repeat either. A file that exists and still
  // gives no image is not asked for again.
  if (Reported(t, key) && (Reported(t, unusable) || !GameFileExists(path))) return -1;
  // A failed reload can leave a cached name without its image (an emptied slot): that is missing too.
  const int whole = gImageCache.Load(1, 1, 0, file) ? gImageCache.Whole(gImageCache.names[file]) : -1;
  if (whole != -1) return whole;
  if (t.FirstReport(key)) {
    platform::FlushGlyphRun();
    ShowRuntimeError(true, LocationOf(t), file,
                     TranslateText(u"【エラー】\\i,\\iS,\\img,\\imgSで指定されたファイルが見つかりません！"));
  }
  if (GameFileExists(path)) t.FirstReport(unusable);
  return -1;
}

void LayoutPass::PlaceImage(int image, int width, int height, bool sharp) {
  h = std::max(h, height);
  if (draw) DrawImage(image, width, height, sharp);
  const int advanceWidth = renderScale == 200 ? width * 2 / gScreenScale : width;
  t.penX += t.scaleFactor * advanceWidth / 2 - t.scaleFactor * spacing / 2;
  ++items;
  if (!draw) t.UpdateLineMetrics(h);
}

void LayoutPass::DrawImage(int image, int width, int height, bool sharp) {
  double left = t.penX, right, top, bottom;
  if (renderScale == 200) {
    right = t.penX + width * verticalFactor / gScreenScale;
    bottom = t.penY + verticalFactor * h / 2;
    top = bottom - height;
  } else {
    right = t.penX + t.scaleFactor * width / 2;
    top = t.penY + h - height;
    bottom = t.penY + h + height * (t.scaleFactor - 2) / 2;
  }
  const ScreenPoint corners[4] = {ToScreen(left, top), ToScreen(right, top), ToScreen(left, bottom),
                                  ToScreen(right, bottom)};
  double x[4], y[4];
  for (int i = 0; i < 4; ++i) x[i] = corners[i].x, y[i] = corners[i].y;
  if (angle == 0.0 && !OnScreen(y[0], x[0], height, width)) return;
  // The glyphs before the image stay under it: they go first unless the image covers none of them (then the
  // image joins the draws before them, which keeps the text's glyphs in one batch) or the sampling changes.
  const auto [minX, maxX] = std::minmax({x[0], x[1], x[2], x[3]});
  const auto [minY, maxY] = std::minmax({y[0], y[1], y[2], y[3]});
  if (sharp || platform::GlyphRunCovers(float(minX), float(minY), float(maxX), float(maxY))) {
    platform::FlushGlyphRun();
  }
  if (sharp) platform::SetSamplingMode(platform::SAMPLING_NEAREST);
  if (angle == 0.0) {
    platform::DrawStretchedF(float(x[0]), float(y[0]), float(x[3]), float(y[3]), image, true);
  } else {
    platform::DrawFourCorner(float(x[0]), float(y[0]), float(x[1]), float(y[1]), float(x[2]), float(y[2]),
                             float(x[3]), float(y[3]), image, true);
  }
  if (sharp && t.nearestSampling != 1) {
    platform::SetSamplingMode(gImageSmoothing ? platform::SAMPLING_BILINEAR : platform::SAMPLING_NEAREST);
  }
}
