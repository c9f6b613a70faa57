/*
 * Draws and measures text on the CPU, rasterising each character anew for every call. Drawing and
 * measuring decode the line in the same way and add up the same advances, so a measured width
 * matches the pen movement of a draw in that style.
 */
#include "platform/font/soft_text.h"

#include <algorithm>

#include "platform/font/glyph_rasterizer.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

// Clips pixel by pixel, so a glyph partly outside the clip rectangle is cut, not dropped. Only the
// body coverage is inked.
void InkGlyph(const SoftCanvas& canvas, int left, int top, const GlyphImage& g) {
  for (int gy = 0; gy < g.height; ++gy) {
    const int py = top + gy;
    if (py < canvas.clipY || py >= canvas.clipY + canvas.clipHeight) continue;
    for (int gx = 0; gx < g.width; ++gx) {
      const int px = left + gx;
      const int cover = g.body[size_t(gy) * size_t(g.width) + size_t(gx)];
      if (!cover || px < canvas.clipX || px >= canvas.clipX + canvas.clipWidth) continue;
      uint8_t* p = canvas.pixels + ptrdiff_t(py) * canvas.pitch + ptrdiff_t(px) * 4;
      // Adding 127 rounds to the nearest value: 200 under coverage 128 becomes (200 * 127 + 127) /
      // 255 = 100, and full coverage gives 0.
      for (int b = 0; b < 4; ++b)
        if (b != canvas.alphaByte) p[b] = uint8_t((p[b] * (255 - cover) + 127) / 255);
    }
  }
}

}  // namespace

int DrawSoftTextLine(const SoftCanvas& canvas, int x, int y, std::string_view line, const GlyphStyle& style) {
  for (size_t i = 0; i < line.size();) {
    int bytes = 1;
    const char32_t c = DecodeUtf8(line.data() + i, line.size() - i, &bytes);
    // Stepping at least one byte keeps the loop moving whatever length the decoder reports.
    i += size_t(std::max(bytes, 1));
    GlyphImage g;
    // Fails only for a bad face id, which every later character would share, so the line ends
    // here.
    if (!RasterizeGlyph(style, c, &g)) break;
    InkGlyph(canvas, x + g.left, y + g.top, g);
    x += g.advance;
  }
  return x;
}

int SoftCharAdvance(const GlyphStyle& style, char32_t character) {
  GlyphImage g;
  return RasterizeGlyph(style, character, &g) ? g.advance : 0;
}

int SoftTextWidth(std::string_view line, const GlyphStyle& style) {
  int width = 0;
  for (size_t i = 0; i < line.size();) {
    int bytes = 1;
    const char32_t c = DecodeUtf8(line.data() + i, line.size() - i, &bytes);
    i += size_t(std::max(bytes, 1));
    width += SoftCharAdvance(style, c);
  }
  return width;
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // The comparison includes the end of the text: "a\n" yields "a" and an empty line, and an empty
  // text yields one empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace platform
