#include "platform/font/string_draw.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/font/font.h"
#include "platform/font/font_registry.h"
#include "platform/font/glyph_draw.h"
#include "platform/font/string_layout.h"
#include "platform/font/string_recording.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image_quads.h"
#include "platform/graphics/recording.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

// Maps a point of the string (its own unscaled pixels) to the target.
struct StringTransform {
  double x = 0, y = 0;              // where the pivot goes
  double centerX = 0, centerY = 0;  // the pivot in the string
  double zoomX = 1, zoomY = 1;
  double cos = 1, sin = 0;
};

// The corners of a glyph image on the target.
void PlaceQuad(const PlacedGlyph& g, const StringTransform& t, ImageQuad* q) {
  const double x0 = (g.x - t.centerX) * t.zoomX, x1 = (g.x + g.width - t.centerX) * t.zoomX;
  const double y0 = (g.y - t.centerY) * t.zoomY, y1 = (g.y + g.height - t.centerY) * t.zoomY;
  if (t.sin == 0 && t.cos == 1) {
    q->x[0] = q->x[2] = float(t.x + x0);
    q->x[1] = q->x[3] = float(t.x + x1);
    q->y[0] = q->y[1] = float(t.y + y0);
    q->y[2] = q->y[3] = float(t.y + y1);
  } else {
    const double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    for (int k = 0; k < 4; ++k) {
      q->x[k] = float(t.x + xs[k] * t.cos - ys[k] * t.sin);
      q->y[k] = float(t.y + xs[k] * t.sin + ys[k] * t.cos);
    }
  }
  q->srcX = g.srcX;
  q->srcY = g.srcY;
  q->srcWidth = g.width;
  q->srcHeight = g.height;
}

// Sends glyph images to the drawing layer in runs of one atlas page, in the colour.
void DrawPlaced(const std::vector<PlacedGlyph>& glyphs, const StringTransform& t, uint32_t color) {
  constexpr size_t CHUNK = 128;
  ImageQuad quads[CHUNK];
  const auto& pages = SharedGlyphAtlas().Pages();
  for (size_t begin = 0; begin < glyphs.size();) {
    const int32_t page = glyphs[begin].page;
    size_t n = 0;
    for (; n < CHUNK && begin + n < glyphs.size() && glyphs[begin + n].page == page; ++n) {
      PlaceQuad(glyphs[begin + n], t, &quads[n]);
    }
    DrawImageQuadsTinted(pages[page].texture, quads, int(n), true, color);
    begin += n;
  }
}

// Edged glyphs, each one quad: the body over its own edge (bodies and edges lie in the same order).
void DrawPlacedEdged(const StringLayout& layout, const StringTransform& t, uint32_t color, uint32_t edgeColor) {
  constexpr size_t CHUNK = 128;
  GlyphQuad quads[CHUNK];
  const auto& pages = SharedGlyphAtlas().Pages();
  const std::vector<PlacedGlyph>& bodies = layout.bodies;
  for (size_t begin = 0; begin < bodies.size();) {
    const int32_t page = bodies[begin].page;
    size_t n = 0;
    for (; n < CHUNK && begin + n < bodies.size() && bodies[begin + n].page == page; ++n) {
      PlaceQuad(bodies[begin + n], t, &quads[n].quad);
      quads[n].edgeX = layout.edges[begin + n].srcX;
      quads[n].edgeY = layout.edges[begin + n].srcY;
    }
    DrawGlyphQuads(pages[page].texture, quads, int(n), color, edgeColor);
    begin += n;
  }
}

void Record(const char* function, std::string_view text, uint32_t color, int handle, uint32_t edgeColor,
            const StringTransform& t, double angle) {
  RecordedString record;
  record.function = function;
  record.text = std::string(text);
  record.handle = handle;
  record.x = t.x;
  record.y = t.y;
  record.zoomX = t.zoomX;
  record.zoomY = t.zoomY;
  record.centerX = t.centerX;
  record.centerY = t.centerY;
  record.angle = angle;
  record.color = color;
  record.edgeColor = edgeColor;
  RecordStringDraw(std::move(record));
}

int DrawWithTransform(std::string_view text, uint32_t color, int handle, uint32_t edgeColor,
                      const StringTransform& t) {
  const FontRecord* font = FindFont(handle);
  if (!font) return 0;
  const StringLayout& layout = CachedLayout(*font, text);
  if (layout.bodies.empty()) return 1;
  UploadGlyphAtlas();
  if (layout.edges.empty()) {
    DrawPlaced(layout.bodies, t, color);
  } else {
    DrawPlacedEdged(layout, t, color, edgeColor);
  }
  return 1;
}

// One packed glyph image (body or edge) at the transform, in the colour. False when its page has no texture
// (dropped by a deletion of every image).
bool DrawAtlasImage(const AtlasGlyph& g, uint16_t srcX, uint16_t srcY, const StringTransform& t, uint32_t color) {
  const PlacedGlyph placed{float(g.left), float(g.top), srcX, srcY, g.width, g.height, g.page};
  ImageQuad quad;
  PlaceQuad(placed, t, &quad);
  return DrawImageQuadsTinted(SharedGlyphAtlas().Pages()[size_t(g.page)].texture, &quad, 1, true, color) != 0;
}

bool DrawAtlasGlyph(const AtlasGlyph& g, bool edged, const StringTransform& t, uint32_t color, uint32_t edgeColor) {
  if (!edged) return DrawAtlasImage(g, g.bodyX, g.bodyY, t, color);
  GlyphQuad quad;
  PlaceQuad(PlacedGlyph{float(g.left), float(g.top), g.bodyX, g.bodyY, g.width, g.height, g.page}, t, &quad.quad);
  quad.edgeX = g.edgeX;
  quad.edgeY = g.edgeY;
  return DrawGlyphQuads(SharedGlyphAtlas().Pages()[size_t(g.page)].texture, &quad, 1, color, edgeColor) != 0;
}

int DrawFormatted(int x, int y, uint32_t color, int handle, const char* format, va_list args) {
  static std::string text;
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0) return 0;
  text.resize(size_t(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(size_t(length));
  return DrawStringToHandle(x, y, text, color, handle);
}

}  // namespace

int DrawStringToHandle(int x, int y, std::string_view text, uint32_t color, int handle, uint32_t edgeColor) {
  StringTransform t;
  t.x = x;
  t.y = y;
  if (RecordingGraphics()) Record("DrawStringToHandle", text, color, handle, edgeColor, t, 0);
  return DrawWithTransform(text, color, handle, edgeColor, t);
}

int DrawExtendStringToHandle(double x, double y, double zoomX, double zoomY, std::string_view text,
                             uint32_t color, int handle, uint32_t edgeColor) {
  StringTransform t{x, y, 0, 0, zoomX, zoomY, 1, 0};
  if (RecordingGraphics()) Record("DrawExtendStringToHandle", text, color, handle, edgeColor, t, 0);
  return DrawWithTransform(text, color, handle, edgeColor, t);
}

int DrawRotaStringToHandle(double x, double y, double zoomX, double zoomY, double centerX, double centerY,
                           double angle, uint32_t color, int handle, uint32_t edgeColor, std::string_view text) {
  StringTransform t{x, y, centerX, centerY, zoomX, zoomY, std::cos(angle), std::sin(angle)};
  if (RecordingGraphics()) Record("DrawRotaStringToHandle", text, color, handle, edgeColor, t, angle);
  return DrawWithTransform(text, color, handle, edgeColor, t);
}

int DrawGlyphToHandle(const GlyphPlacement& place, char32_t character, uint32_t color, int handle,
                      uint32_t edgeColor) {
  const FontRecord* font = FindFont(handle);
  if (!font) return 0;
  const bool turned = place.angle != 0.0;
  const StringTransform t{place.x, place.y, place.centerX, place.centerY, place.zoomX, place.zoomY,
                          turned ? std::cos(place.angle) : 1.0, turned ? std::sin(place.angle) : 0.0};
  if (RecordingGraphics()) {
    Record("DrawGlyphToHandle", EncodeUtf8(character), color, handle, edgeColor, t, place.angle);
  }
  const AtlasGlyph& glyph = SharedGlyphAtlas().Glyph(font->styleId, character);
  if (glyph.page < 0) return 1;
  UploadGlyphAtlasIfChanged();
  if (!DrawAtlasGlyph(glyph, font->edge > 0, t, color, edgeColor)) {
    UploadGlyphAtlas();  // a page texture was dropped: make it again and draw once more
    DrawAtlasGlyph(glyph, font->edge > 0, t, color, edgeColor);
  }
  return 1;
}

int DrawFormatString(int x, int y, uint32_t color, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = DrawFormatted(x, y, color, GetDefaultFontHandle(), format, args);
  va_end(args);
  return result;
}

int DrawFormatStringToHandle(int x, int y, uint32_t color, int handle, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = DrawFormatted(x, y, color, handle, format, args);
  va_end(args);
  return result;
}

}  // namespace platform
