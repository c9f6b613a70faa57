#pragma once
// One walk of a text object's compiled text (TextObject::LayoutAndDraw): the pass's own state and the steps
// for glyphs, line ends, codes, ruby and inline pictures. Internal to the text layout files.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/font/glyph_run.h"
#include "platform/text/utf8.h"
#include "text/font_cache.h"
#include "text/text_object.h"

class LayoutPass {
 public:
  LayoutPass(TextObject& text, bool draw, double angle, double zoomX, double zoomY);
  void Run();

  // Glyph of the character at the read position (already stepped over, `bytes` long).
  void Glyph(size_t start, int bytes);
  void LineEnd();
  // The code sequence whose code byte was just read; `start` is its lead byte.
  void Code(size_t start, int length, int code);
  void Speed(size_t argumentPos, int value);
  void Ruby();
  void DrawRuby(const std::string& text, size_t start, size_t end, int baseStartX, int baseFontSize);
  void Icon(int number, bool sharp);
  void Image(bool sharp);
  // The whole image of an inline image file through the image cache, or -1 (reported once per text) when
  // it is missing.
  int InlineImage(const std::string& file);
  // An icon or image of the shown size at the pen: drawn (draw pass), then the pen moves past it.
  void PlaceImage(int image, int width, int height, bool sharp);
  void DrawImage(int image, int width, int height, bool sharp);

  // A character of the text and its packed glyph in a font (`found` false for a handle that is not valid).
  struct Found {
    char32_t character = 0;
    bool found = false;
    platform::AtlasGlyph glyph;
  };
  // The character of `bytes` at `pos` in the font, with its glyph. `backslash` for the
  // backslash code's lead byte, which draws a backslash.
  Found Character(size_t pos, int bytes, int handle, bool backslash = false);
  // Draws one character with its top-left at (x, y) in text pixels, with the shadow when on, unless `top`
  // (text pixels) puts it off the screen; reports a bad handle or a failed draw once per text.
  void DrawCharacter(const Found& c, int handle, int x, int y, int top, int size);
  struct ScreenPoint {
    double x, y;
  };
  // One glyph image of the character at the screen point, at whole pixels in a plain pass. 1, or 0 when it
  // could not be drawn.
  int DrawGlyph(const Found& c, ScreenPoint at, uint32_t color, uint32_t edge);
  // Whether the handle can draw; reports it once per text when not.
  bool CheckHandle(char32_t c, int handle, int size);
  void ReportFailedDraw(char32_t c);
  // A glyph of the current font at the pen.
  void DrawAtPen(const Found& c, int handle);
  // Screen position of a point given in text pixels (alignment offset added, zoomed, turned, origin added).
  ScreenPoint ToScreen(double x, double y) const {
    double dx = AlignOffset() + zoomX * x, dy = zoomY * y;
    if (angle != 0.0) Turn(&dx, &dy);
    return {t.originX + dx, t.originY + dy};
  }
  void Turn(double* x, double* y) const;
  int AlignOffset() const { return alignment == 0 ? 0 : LineAlignOffset(); }
  int LineAlignOffset() const;
  // Whether something whose screen top and left are given lies inside the culling bounds.
  bool OnScreen(double top, double x, int sizeY, int sizeX) {
    if (angle != 0.0) return true;
    if (sizeY != cull.sizeY || sizeX != cull.sizeX) {
      cull = {sizeY, sizeX, -screenScale * (2 * tileSize + zoomY * sizeY),
              -screenScale * (2 * tileSize + zoomX * sizeX)};
    }
    return top > cull.limitY && top < screenHeight && x > cull.limitX && x < screenWidth;
  }
  // The size a font handle is made at: the text size, at most what "\f" takes, scaled to the screen.
  int HandleSize(int size) const {
    return int(std::min<int64_t>(size, FONT_SIZE_CEILING) * t.scaleFactor / 2);
  }
  // The font handle of the current slot, edge and draw mode at the size, asked of the font cache only when
  // one of them changed or the cache was cleared.
  int Handle(int size) {
    const FontKey key{t.fontSlot, HandleSize(size), t.edgeSize, drawMode};
    if (key == fontKey && fontGeneration == gFontCache.clears &&
        gFontCache.createdSinceClear <= FONT_CREATIONS_BEFORE_CLEAR) {
      return fontHandle;
    }
    return NewHandle(key);
  }
  int Advance(const Found& c, int bytes, bool spaceExtra);
  // The pen advance of the character alone (0 for a handle that is not valid).
  static int Width(const Found& c) { return c.found ? std::max(0, c.glyph.advance) : 0; }
  bool Revealed() const;

  TextObject& t;
  const bool draw;
  double angle, zoomX, zoomY;
  int renderScale;
  int drawMode;
  int spacing = 0;
  int lineSpacingOverride = -1000000;
  int alignment = 0;
  int characterReduction;
  int h = 0;
  int items = 0;
  bool instantDisplay = false;
  int shadowOffset;
  int imagePercent = 100;
  int baseX = 0;
  double previousSpeed;
  int verticalFactor;
  int thickness;
  bool stopped = false;
  // The screen as the pass found it, for culling; the placement of glyphs with the pass's zoom and angle.
  int screenScale, tileSize, screenWidth, screenHeight;
  platform::GlyphPlacement place;
  bool plain;  // no angle and zoom 1: glyphs at whole pixels
  bool wholeOrigin;  // plain, and the origin at a whole pixel: every screen point is whole already
  // The left and top limits of the culling for the last size asked (glyphs of one size follow each other).
  struct CullLimits {
    int sizeY = INT_MIN, sizeX = INT_MIN;
    double limitY = 0, limitX = 0;
  } cull;
  int checkedHandle = -1;  // the last font handle found good for drawing
  platform::GlyphRun run;  // the glyphs drawn, gathered until an image, a report or the end of the pass
  // A colour of the text object's table, looked up again only when its index changed.
  struct KeptColor {
    int index = INT_MIN;
    uint32_t color = 0;
    uint32_t Of(const TextObject& text, int at) {
      if (at != index) color = text.LookupColor(at), index = at;
      return color;
    }
  } textColor, edgeColor, shadowColor;
  struct FontKey {
    int slot = -1, size = -1, edge = -1, mode = -1;
    bool operator==(const FontKey&) const = default;
  } fontKey;
  int fontHandle = -1;
  int fontGeneration = -1;
  int NewHandle(const FontKey& key);
};

// The steps every glyph takes, inline in the pass's loop.

inline LayoutPass::Found LayoutPass::Character(size_t pos, int bytes, int handle, bool backslash) {
  if (run.Handle() != handle) run.Bind(handle);
  Found out;
  const char* at = t.text.data() + pos;
  int decoded = 0;
  out.character = backslash              ? U'\\'
                  : uint8_t(*at) < 0x80 ? char32_t(uint8_t(*at))
                                        : platform::DecodeUtf8(at, size_t(bytes), &decoded);
  if (const platform::AtlasGlyph* glyph = run.Find(out.character)) out.found = true, out.glyph = *glyph;
  return out;
}

inline int LayoutPass::Advance(const Found& c, int bytes, bool spaceExtra) {
  const int w = Width(c);
  const int extra = spaceExtra && t.edgeSize != 0 && c.character == U' ' ? 2 : 0;
  return w + extra - t.scaleFactor * spacing / 2 - t.scaleFactor * std::min(bytes, 2) * characterReduction / 4;
}

inline int LayoutPass::DrawGlyph(const Found& c, ScreenPoint at, uint32_t color, uint32_t edge) {
  if (!c.found) return 0;
  if (wholeOrigin) return run.DrawWhole(at.x, at.y, c.character, c.glyph, color, edge);
  if (plain) return run.DrawWhole(std::trunc(at.x), std::trunc(at.y), c.character, c.glyph, color, edge);
  return run.DrawFound(at.x, at.y, place, c.character, c.glyph, color, edge);
}

inline void LayoutPass::DrawCharacter(const Found& found, int handle, int x, int y, int top, int size) {
  const ScreenPoint at = ToScreen(x, y);
  if (angle == 0.0 && !OnScreen(t.originY + zoomY * top, at.x, size, size)) return;
  // The handle is tested once per run of glyphs that share it.
  if (handle != checkedHandle && !CheckHandle(found.character, handle, size)) return;
  if (run.Handle() != handle) run.Bind(handle);
  int ok = 1;
  if (shadowOffset > 0) {
    const uint32_t shadow = shadowColor.Of(t, t.shadowColorIndex);
    // The offset is in screen pixels from the glyph's final place: not zoomed, not turned.
    ok &= DrawGlyph(found, {at.x + shadowOffset, at.y + shadowOffset}, shadow, shadow);
  }
  ok &= DrawGlyph(found, at, textColor.Of(t, t.colorIndex), edgeColor.Of(t, t.edgeColorIndex));
  if (!ok) ReportFailedDraw(found.character);
}

inline void LayoutPass::DrawAtPen(const Found& c, int handle) {
  // Glyphs stand on the bottom of the tallest glyph of the line so far.
  DrawCharacter(c, handle, t.penX, t.penY + verticalFactor * (h - t.fontSize) / 2, t.penY + h - t.fontSize,
                t.fontSize);
}

// The number of an argument of `count` digits at `pos`, 0 when the text ends first.
int ArgumentAt(const std::string& text, size_t pos, int count);
