// The layout-and-draw pass of a text object: preparation, the main loop, glyphs and line ends.

#include <algorithm>
#include <cmath>

#include "data/basic_data.h"
#include "data/database.h"
#include "messages/translate.h"
#include "platform/font/font.h"
#include "platform/font/glyph_run.h"
#include "platform/graphics/draw.h"
#include "platform/quit_poll.h"
#include "platform/text/utf8.h"
#include "state/data_version.h"
#include "state/error_report.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "text/compiled_sequence.h"
#include "text/control_codes.h"
#include "text/font_cache.h"
#include "text/layout_pass.h"

namespace {

constexpr int COLOR_TABLE_TYPE = 12;

// Fields 0, 1 and 2 of each entry become the colour channels, with negative values raised to 0.
// Without entries the table is empty, and LookupColor then answers black for every index.
void RebuildColorTable(TextObject& t) {
  t.colorTableDirty = 0;
  const int count = std::max(0, int(gSystemDatabase.GetEntryCount(COLOR_TABLE_TYPE)));
  t.colorTable.assign(size_t(count), 0);
  for (int e = 0; e < count; ++e) {
    auto channel = [&](int item) { return std::max(0, int(gSystemDatabase.ReadInt(COLOR_TABLE_TYPE, e, item))); };
    t.colorTable[size_t(e)] = platform::MakeColor(channel(0), channel(1), channel(2));
  }
}


}  // namespace

int ArgumentAt(const std::string& text, size_t pos, int count) {
  if (pos + size_t(count) > text.size()) return 0;
  return ReadDigits(text, pos, count);
}

// Sizes become pen units as size * scaleFactor / 2: at screen scale 2 the factor is 4, so 24 moves
// the pen by 48. At render scale 200 the factor halves to 2 while both zooms double, so the two
// changes cancel out.
LayoutPass::LayoutPass(TextObject& text, bool drawPass, double angleArg, double zx, double zy)
    : t(text), draw(drawPass) {
  angle = gDataVersion >= 230 ? angleArg : 0.0;
  renderScale = gFontCache.renderScale == 200 ? 200 : 100;
  zoomX = zx * renderScale / 100;
  zoomY = zy * renderScale / 100;
  drawMode = gFontCache.defaultMode;
  characterReduction = gBasicData.Byte(BYTE_CHARACTER_SPACING);
  shadowOffset = gSystem.textLayoutSetting;
  previousSpeed = std::trunc(t.defaultSpeed);
  thickness = gSystem.fontThickness;
  t.scaleFactor = 2 * gScreenScale;
  verticalFactor = gDataVersion <= 202 ? 2 : t.scaleFactor;
  // Render scale 200 halves both once, so the vertical factor stays the scale factor: glyphs and inline
  // images still stand on the line's bottom, and an image keeps its width.
  if (renderScale == 200) t.scaleFactor /= 2, verticalFactor /= 2;
  screenScale = gScreenScale, tileSize = gTileSize, screenWidth = gScreenWidth, screenHeight = gScreenHeight;
  place.zoomX = zoomX, place.zoomY = zoomY, place.angle = angle;
  plain = angle == 0.0 && zoomX == 1.0 && zoomY == 1.0;
  // Whole numbers below 2^53 add up exactly, so a whole origin plus the pen's whole pixels stays whole.
  wholeOrigin = plain && t.originX == std::trunc(t.originX) && t.originY == std::trunc(t.originY);
}

// A setting that a measuring pass newly reads belongs here too, or equal inputs would no longer
// mean equal measurements.
TextLayoutInputs CurrentTextLayoutInputs() {
  TextLayoutInputs in;
  in.dataVersion = gDataVersion, in.screenScale = gScreenScale;
  in.renderScale = gFontCache.renderScale, in.drawMode = gFontCache.defaultMode;
  in.fontSize = gSystem.messageFontSize, in.fontThickness = gSystem.fontThickness;
  in.rubySize = gSystem.textSpacing;
  in.characterSpacing = gBasicData.Byte(BYTE_CHARACTER_SPACING), in.lineSpacing = gBasicData.Byte(BYTE_LINE_SPACING);
  in.tileSize = gBasicData.Byte(BYTE_TILE_SIZE);
  in.frameCounter = gSystem.frameCounter;
  return in;
}

int LayoutPass::NewHandle(const FontKey& key) {
  // A clear or a report of the cache comes after the glyphs before it.
  if (!gFontCache.Holds(key.slot, key.size, key.edge, key.mode)) platform::FlushGlyphRun();
  fontHandle = gFontCache.GetHandle(key.slot, key.size, thickness, key.edge, key.mode);
  fontKey = key;
  // Read after GetHandle, because a clear made by that call must already be counted for the new
  // handle.
  fontGeneration = gFontCache.clears;
  return fontHandle;
}

// Shifts by the gap to the widest line, times 0, 0.5 or 1 for left, centre and right. With a
// widest raw width of 300 and a line of 200, centring gives 50 before zoom. A line without a
// record counts as 0 wide.
int LayoutPass::LineAlignOffset() const {
  const size_t line = size_t(std::max(t.line, 0));
  const TextLineMetrics& lines = t.Lines();
  const int raw = line < lines.lineRawWidths.size() ? lines.lineRawWidths[line] : 0;
  return int((lines.maxLineRawWidth - raw) * alignment * 0.5 * zoomX);
}

void LayoutPass::Turn(double* x, double* y) const {
  const double c = std::cos(angle), s = std::sin(angle);
  const double rx = *x * c - *y * s, ry = *x * s + *y * c;
  *x = rx, *y = ry;
}

// Only a handle that passes is remembered in checkedHandle; a failure is reported once per text. A
// nonzero gSoftModeFlag skips the test.
bool LayoutPass::CheckHandle(char32_t c, int handle, int size) {
  if (gSoftModeFlag == 0 &&
      (!platform::IsFontHandleCachedToTexture(handle) || !platform::IsFontHandleValid(handle))) {
    if (t.FirstReport("glyph")) {
      char line[512];
      std::snprintf(line, sizeof line,
                    TranslateText(u"次の文字がキャッシュできませんでした。サイズを小さくしてください =>　文字「%s」 "
                                  u"フォントサイズ %d"),
                    platform::EncodeUtf8(c).c_str(), size);
      platform::FlushGlyphRun();
      ShowRuntimeError(true, line, "", "");
    }
    return false;
  }
  checkedHandle = handle;
  return true;
}

void LayoutPass::ReportFailedDraw(char32_t c) {
  if (!t.FirstReport("draw")) return;
  platform::FlushGlyphRun();
  ShowRuntimeError(true, platform::EncodeUtf8(c), t.sourceText, "Can't Draw Message.");
}

void LayoutPass::Glyph(size_t start, int bytes) {
  h = std::max(h, t.fontSize);
  const int handle = Handle(t.fontSize);
  ++items;
  // The last argument is true for a backslash code: Code passes the start of the sequence, where
  // the lead byte stands instead of a character.
  const Found c = Character(start, bytes, handle, t.text[start] == SEQUENCE_START);
  if (draw) DrawAtPen(c, handle);
  t.penX += Advance(c, bytes, true);
  // Recorded after the advance, so the line's width includes this glyph. measuring_ is null in a
  // drawing pass, so the call must stay behind this test.
  if (!draw) t.UpdateLineMetrics(h);
}

void LayoutPass::LineEnd() {
  t.penX = baseX;
  // Up to data version 202 a line end adds no height while items is still 0.
  if (gDataVersion >= 203 || items > 0) {
    if (h == 0 && gDataVersion > 202) h = t.fontSize;
    t.penY += h * t.scaleFactor / 2;
  }
  const size_t line = size_t(std::max(t.line, 0));
  const std::vector<int>& heights = t.Lines().lineHeights;
  if (line < heights.size() && heights[line] != 0) {
    const int tile = std::min<int>(uint8_t(gBasicData.Byte(BYTE_TILE_SIZE)), 32);
    // -1000000 stands for no override. The branches round at different steps: spacing 3 with tile
    // 16 and scaleFactor 4 gives 3 * 16 / 32 = 1 and then 2 from the setting, but 6 * 16 / 32 = 3
    // from the override.
    if (lineSpacingOverride == -1000000) {
      t.penY += (gBasicData.Byte(BYTE_LINE_SPACING) * tile / 32) * t.scaleFactor / 2;
    } else {
      t.penY += (t.scaleFactor * lineSpacingOverride / 2) * tile / 32;
    }
  }
  ++t.line;
  h = t.fontSize;
  // Only a measuring pass records lines; a drawing one reads a line it has no record of as height 0.
  if (TextLineMetrics* measuring = t.Measuring()) {
    std::vector<int>& recorded = measuring->lineHeights;
    if (recorded.size() < size_t(t.line) + 1) recorded.resize(size_t(t.line) + 1, 0);
    // The nonzero height lets a line that stays empty still get its line spacing at its own
    // LineEnd.
    recorded[size_t(t.line)] = t.scaleFactor * t.fontSize / 2;
  }
}

bool LayoutPass::Revealed() const {
  return instantDisplay || t.codeBytes + int(t.displayCounter) >= t.readPos;
}

void LayoutPass::Run() {
  const std::string& text = t.text;
  // A quit signal ends the run: a text of megabytes stops being laid out at once.
  platform::QuitPoll quit;
  while (!stopped && size_t(t.readPos) < text.size() && !quit.Stopped(size_t(t.readPos))) {
    // waitPos - 1 is the first byte after the pause code, so the pass ends right there while
    // waitFrames is at least 1.
    if (t.waitFrames >= 1 && t.readPos >= t.waitPos - 1) break;
    const size_t start = size_t(t.readPos);
    const uint8_t lead = uint8_t(text[start]);
    const int n = int(std::min(Utf8CharLength(lead), text.size() - start));
    t.readPos += n;
    // A character costs the typewriter at most 2 units: a three-byte one moves readPos by 3 and
    // codeBytes by 1, so the counter must supply the other 2.
    t.codeBytes += std::max(0, n - 2);
    if (draw) {
      if (instantDisplay) {
        // Raised to what this character needs, so that text shown instantly stays revealed after
        // the instant section ends.
        t.displayCounter = std::max(t.displayCounter, double(t.readPos - t.codeBytes));
      } else if (t.codeBytes + int(t.displayCounter) < t.readPos) {
        break;
      }
    }
    // keyWaitPos is the end of the key-wait code, so the first character after it stops the pass.
    if (t.keyWait && t.keyWaitPos < t.readPos) break;
    if (lead == uint8_t(SEQUENCE_START)) {
      const size_t length = SequenceLengthAt(text, start);
      if (length == 0) {
        continue;  // a stray lead byte: one byte of nothing
      }
      // readPos passes the rest of the three header bytes; all three count as code bytes and cost
      // the typewriter nothing.
      t.readPos += 2;
      t.codeBytes += 3;
      Code(start, int(length), uint8_t(text[start + 2]));
    } else if (lead == 0x0D) {
      continue;
    } else if (lead == 0x0A) {
      LineEnd();
    } else {
      Glyph(start, n);
    }
  }
}

// A measuring pass makes new line measurements from the last ones (a line keeps the widest width either
// pass reached), and the object keeps the ones it held when they come out the same, still shared.
class MeasuringScope {
 public:
  // Starting from a copy keeps the records of lines this pass does not reach, for instance when a
  // wait ends it early.
  explicit MeasuringScope(TextObject& t) : t_(t), made_(t.Lines()) { t_.measuring_ = &made_; }
  ~MeasuringScope() { t_.measuring_ = nullptr; }
  // The pass has ended: the object takes what it made.
  void Keep() {
    t_.measuring_ = nullptr;
    if (!t_.lines || !(*t_.lines == made_)) t_.lines = std::make_shared<const TextLineMetrics>(std::move(made_));
  }
  MeasuringScope(const MeasuringScope&) = delete;
  MeasuringScope& operator=(const MeasuringScope&) = delete;

 private:
  TextObject& t_;
  TextLineMetrics made_;
};

// A drawing pass takes alignment and line spacing from the last measuring pass, so a text has to
// be measured before it is drawn. An empty sourceText returns with the state untouched.
void TextObject::LayoutAndDraw(int drawFlag, double angle, double zoomX, double zoomY) {
  if (sourceText.empty()) return;
  if (sourceText != appliedText || text.empty()) ApplyNewText();
  LayoutPass pass(*this, drawFlag != 0, angle, zoomX, zoomY);
  if (colorTableDirty) RebuildColorTable(*this);
  readPos = 0;
  colorIndex = 0;
  fontSlot = 0;
  edgeSize = 0;
  fontSize = ClampFontSize(gSystem.messageFontSize);
  edgeColorIndex = shadowColorIndex = -1;
  pass.Handle(fontSize);
  penX = penY = line = 0;
  codeBytes = 0;
  if (drawFlag != 0) {
    pass.Run();
  } else {
    MeasuringScope measuring(*this);
    pass.Run();
    measuring.Keep();
  }
  platform::FlushGlyphRun();
}

void TextObject::TakeLayout(const TextLayout& layout) {
  sourceText = layout.text;
  ApplyText(layout.speedCodeAt);
  // ApplyText clears codeBytes, lines and reported, so the layout's values must go in after it.
  // The cast copies the pass state alone and leaves origin, colour table and typewriter as they
  // are.
  static_cast<TextPassState&>(*this) = layout.end;
  lines = layout.lines;
  reported = layout.reported;
  if (colorTableDirty) RebuildColorTable(*this);
}
