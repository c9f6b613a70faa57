/*
 * Draws whole strings through a cached layout and a transform. The public calls differ only in how
 * they build the transform or format the text; they record the call when recording is on, then
 * meet in DrawWithTransform. That looks up the font, flushes the gathered characters, gets the
 * layout, uploads the atlas and sends the quads page by page. The order matters: the flush keeps
 * the draw order, and the upload has to come before the quads that sample the atlas.
 */
#include "platform/font/string_draw.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/font/font.h"
#include "platform/font/font_registry.h"
#include "platform/font/glyph_quad.h"
#include "platform/font/glyph_run.h"
#include "platform/font/string_layout.h"
#include "platform/font/string_recording.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image_quads.h"
#include "platform/graphics/recording.h"
#include "platform/never_destroyed.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

// Sends glyph images to the drawing layer in runs of one atlas page, in the colour.
void DrawPlaced(const std::vector<PlacedGlyph>& glyphs, const StringTransform& t, uint32_t color) {
  // Limits the quads held on the stack: 300 glyphs on one page go out as 128, 128 and 44.
  constexpr size_t CHUNK = 128;
  ImageQuad quads[CHUNK];
  const auto& pages = SharedGlyphAtlas().Pages();
  for (size_t begin = 0; begin < glyphs.size();) {
    // The page is taken from the first glyph of the run, so the inner loop accepts at least that
    // one and the outer loop always advances.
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
      // The same index must name the same glyph in both lists. Only the edge's source corner is
      // needed, since the edge image has the size of the body and lands on the same corners.
      quads[n].edgeX = layout.edges[begin + n].srcX;
      quads[n].edgeY = layout.edges[begin + n].srcY;
    }
    DrawGlyphQuads(pages[page].texture, quads, int(n), color, edgeColor);
    begin += n;
  }
}

int DrawWithTransform(std::string_view text, uint32_t color, int handle, uint32_t edgeColor,
                      const StringTransform& t) {
  const FontRecord* font = FindFont(handle);
  if (!font) return 0;
  FlushGlyphRun();  // characters gathered before stay under the string
  const StringLayout& layout = CachedLayout(*font, text);
  // Text that lays out to no glyphs is a success, since the handle was valid.
  if (layout.bodies.empty()) return 1;
  UploadGlyphAtlas();
  // A layout without edges takes the plain path, and the edge colour is ignored.
  if (layout.edges.empty()) {
    DrawPlaced(layout.bodies, t, color);
  } else {
    DrawPlacedEdged(layout, t, color, edgeColor);
  }
  return 1;
}

int DrawFormatted(int x, int y, uint32_t color, int handle, const char* format, va_list args) {
  // One buffer serves every call and keeps its capacity, so repeated formatted draws seldom
  // allocate.
  static platform::NeverDestroyed<std::string> keptText;
  std::string& text = keptText.Get();
  va_list copy;
  // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
  // pass that writes.
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0) return 0;
  // The extra byte is room for the terminator vsnprintf writes: "12345" needs 6 bytes, and the
  // resize afterwards trims the text back to 5.
  text.resize(size_t(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(size_t(length));
  return DrawStringToHandle(x, y, text, color, handle);
}

}  // namespace

int DrawStringToHandle(int x, int y, std::string_view text, uint32_t color, int handle, uint32_t edgeColor) {
  // The defaults leave zoom at 1, the pivot at the string's top-left and no rotation, so only the
  // position is set.
  StringTransform t;
  t.x = x;
  t.y = y;
  if (RecordingGraphics()) RecordStringTransform("DrawStringToHandle", text, color, handle, edgeColor, t, 0);
  return DrawWithTransform(text, color, handle, edgeColor, t);
}

int DrawExtendStringToHandle(double x, double y, double zoomX, double zoomY, std::string_view text,
                             uint32_t color, int handle, uint32_t edgeColor) {
  // With the pivot at (0, 0) the string grows away from (x, y): at zoomX 2 a glyph 10 pixels into
  // the string lands 20 pixels right of x.
  StringTransform t{x, y, 0, 0, zoomX, zoomY, 1, 0};
  if (RecordingGraphics()) RecordStringTransform("DrawExtendStringToHandle", text, color, handle, edgeColor, t, 0);
  return DrawWithTransform(text, color, handle, edgeColor, t);
}

int DrawRotaStringToHandle(double x, double y, double zoomX, double zoomY, double centerX, double centerY,
                           double angle, uint32_t color, int handle, uint32_t edgeColor, std::string_view text) {
  // Zoom applies before the turn, both about the pivot. With centre (8, 8) and zoom 2, string
  // point (10, 8) lies 4 pixels right of (x, y) at angle 0 and 4 pixels below it after a quarter
  // turn.
  StringTransform t{x, y, centerX, centerY, zoomX, zoomY, std::cos(angle), std::sin(angle)};
  if (RecordingGraphics()) RecordStringTransform("DrawRotaStringToHandle", text, color, handle, edgeColor, t, angle);
  return DrawWithTransform(text, color, handle, edgeColor, t);
}

int DrawFormatString(int x, int y, uint32_t color, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The default handle is fetched at each call, so a change of the default font shows in the next
  // draw.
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
