#pragma once
// One rasterised glyph of a font style: coverage of the body and of its edge, placed relative to the pen.

#include <cstdint>
#include <vector>

namespace platform {

// What a font handle draws with: every handle with the same style shares its glyphs.
struct GlyphStyle {
  int faceId = 0;  // from the face cache; FAKE_FACE_ID for the fixed-advance test font
  int size = 0;    // pixel height of a line
  int thickness = 0;
  int edge = 0;  // 0 without an edge, else 1..9
  bool antialias = false;

  bool operator<(const GlyphStyle& o) const;
};

struct GlyphImage {
  // Size of both coverage images; the body is padded by the edge size on every side.
  int width = 0;
  int height = 0;
  // Offset of the image's top-left corner from the pen at the top of the line. The edge stays inside the
  // character's cell: a glyph whose body starts at the cell's left keeps its edge there too.
  int left = 0;
  int top = 0;
  int advance = 0;            // pen movement in pixels
  std::vector<uint8_t> body;  // width x height coverage 0..255, rows top first
  std::vector<uint8_t> edge;  // same size, the body grown by the edge size; empty without an edge
};

// Grows the body coverage into the edge coverage by a round pen of the radius (1..9).
void BuildEdge(GlyphImage* glyph, int radius);

// Pads a bare body bitmap of bw x bh at (bodyLeft, bodyTop) by the radius on every side and builds its edge.
void PlaceBody(GlyphImage* glyph, const uint8_t* bitmap, int pitch, int bw, int bh, int bodyLeft, int bodyTop,
               int radius);

}  // namespace platform
