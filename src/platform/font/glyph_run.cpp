/*
 * Gathers glyph quads from all runs in one shared buffer and hands them to the drawing layer in
 * batches. Binding caches a handle's style; a found glyph then becomes a quad with its corners and
 * source rectangle, counted in the newest stretch if page and colours match. A flush draws the
 * stretches in order and empties the buffer. The cached style is trusted only while the count of
 * font deletions stays the same, so the draw paths compare it first.
 */
#include "platform/font/glyph_run.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/font/font_registry.h"
#include "platform/font/glyph_quad.h"
#include "platform/graphics/image_quads.h"
#include "platform/graphics/recording.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

// Upper bound of the buffer: Append flushes when this many quads wait, plain and edged counted
// together.
constexpr size_t GATHERED_QUADS = 4096;

// Consecutive quads of one atlas page in one colour pair.
struct Stretch {
  // The texture is looked up from the page only when the stretch is drawn, so the second attempt
  // in FlushGlyphRun picks up a texture made in between.
  int page;
  uint32_t color, edgeColor;
  bool edged;
  size_t begin, count;  // in `plain` or `twoTone`
};

// Glyph quads waiting for the drawing layer, in draw order.
struct Gathered {
  std::vector<ImageQuad> plain;
  std::vector<GlyphQuad> twoTone;
  std::vector<Stretch> stretches;
  size_t Count() const { return plain.size() + twoTone.size(); }
};

Gathered gPending;

Gathered& Pending() { return gPending; }

bool Emit(const Gathered& g, const Stretch& s) {
  const int texture = SharedGlyphAtlas().Pages()[size_t(s.page)].texture;
  return s.edged ? DrawGlyphQuads(texture, &g.twoTone[s.begin], int(s.count), s.color, s.edgeColor) != 0
                 : DrawImageQuadsTinted(texture, &g.plain[s.begin], int(s.count), true, s.color) != 0;
}

// The stretch a quad of this page and colours joins, started when the last one differs.
Stretch& StretchFor(Gathered& g, int page, uint32_t color, uint32_t edgeColor, bool edged) {
  if (!g.stretches.empty()) {
    Stretch& last = g.stretches.back();
    // The edge colour counts only for edged glyphs; plain glyphs that differ in it alone still
    // share one draw call.
    if (last.page == page && last.color == color && last.edged == edged && (!edged || last.edgeColor == edgeColor)) {
      return last;
    }
  }
  // Plain and edged quads lie in separate vectors, so the start is an index into the one this
  // stretch uses. It must be read before the new quad is appended. Only the last stretch ever
  // grows, which keeps its quads contiguous.
  const size_t begin = edged ? g.twoTone.size() : g.plain.size();
  g.stretches.push_back(Stretch{page, color, edgeColor, edged, begin, 0});
  return g.stretches.back();
}

// Tests the bounding box of the quad, so a turned glyph may report an overlap its corners do not
// reach. Boxes that merely touch do not overlap.
bool Overlaps(const ImageQuad& q, float left, float top, float right, float bottom) {
  const auto [minX, maxX] = std::minmax({q.x[0], q.x[1], q.x[2], q.x[3]});
  const auto [minY, maxY] = std::minmax({q.y[0], q.y[1], q.y[2], q.y[3]});
  return minX < right && left < maxX && minY < bottom && top < maxY;
}

}  // namespace

void FlushGlyphRun() {
  Gathered& g = Pending();
  if (g.stretches.empty()) return;
  UploadGlyphAtlasIfChanged();
  for (const Stretch& s : g.stretches) {
    if (!Emit(g, s)) {
      UploadGlyphAtlas();  // a page texture was dropped: make it again and draw once more
      Emit(g, s);
    }
  }
  g.plain.clear();
  g.twoTone.clear();
  g.stretches.clear();
}

bool GlyphRunCovers(float left, float top, float right, float bottom) {
  const Gathered& g = Pending();
  for (const ImageQuad& q : g.plain) {
    if (Overlaps(q, left, top, right, bottom)) return true;
  }
  for (const GlyphQuad& q : g.twoTone) {
    if (Overlaps(q.quad, left, top, right, bottom)) return true;
  }
  return false;
}

int GlyphRun::Bind(int handle) {
  // Read again on each bind, even when the handle is unchanged and the lookup below is skipped.
  recording_ = RecordingGraphics();
  // An unchanged handle with no deletion since keeps its cached result, which is 0 if the earlier
  // lookup failed.
  if (handle == handle_ && deletions_ == fontHandleDeletions) return styleId_ >= 0;
  const FontRecord* font = FindFont(handle);
  handle_ = handle;
  styleId_ = font ? font->styleId : -1;
  edged_ = font && font->edge > 0;
  deletions_ = fontHandleDeletions;
  atlas_ = &SharedGlyphAtlas();
  return font ? 1 : 0;
}

const AtlasGlyph* GlyphRun::FindAfterDeletion(char32_t character) {
  // A deletion may have hit another handle, so the handle is looked up again and the search goes
  // on if it still exists.
  if (deletions_ != fontHandleDeletions && !Bind(handle_)) return nullptr;
  return styleId_ < 0 ? nullptr : &atlas_->Glyph(styleId_, character);
}

int GlyphRun::Draw(const GlyphPlacement& place, char32_t character, uint32_t color, uint32_t edgeColor) {
  const AtlasGlyph* found = Find(character);
  return found ? DrawFound(place.x, place.y, place, character, *found, color, edgeColor) : 0;
}

[[gnu::always_inline]] inline ImageQuad* GlyphRun::Append(const AtlasGlyph& glyph, uint32_t color, uint32_t edgeColor) {
  Gathered& g = Pending();
  // The flush comes before StretchFor because it clears the stretches; a stretch picked earlier
  // would be gone.
  if (g.Count() == GATHERED_QUADS) FlushGlyphRun();
  ++StretchFor(g, glyph.page, color, edgeColor, edged_).count;
  // The returned pointer lasts only until the next append or flush, as the vector may move or be
  // cleared. Callers fill the quad at once.
  if (!edged_) return &g.plain.emplace_back();
  GlyphQuad& q = g.twoTone.emplace_back();
  q.edgeX = glyph.edgeX;
  q.edgeY = glyph.edgeY;
  return &q.quad;
}

int GlyphRun::DrawFound(double x, double y, const GlyphPlacement& place, char32_t character,
                        const AtlasGlyph& glyph, uint32_t color, uint32_t edgeColor) {
  if (deletions_ != fontHandleDeletions && !Bind(handle_)) return 0;
  if (styleId_ < 0) return 0;
  const bool turned = place.angle != 0.0;
  // Without an angle the cosine and sine are exactly 1 and 0, which sends PlaceQuad down its
  // branch without rotation.
  const StringTransform t{x,           y,           place.centerX,
                          place.centerY, place.zoomX, place.zoomY,
                          turned ? std::cos(place.angle) : 1.0, turned ? std::sin(place.angle) : 0.0};
  if (recording_) {
    RecordStringTransform("DrawGlyphToHandle", EncodeUtf8(character), color, handle_, edgeColor, t, place.angle);
  }
  // A glyph on no page adds no quad but still counts as drawn; it has been recorded by then.
  if (glyph.page < 0) return 1;
  const PlacedGlyph placed{float(glyph.left), float(glyph.top), glyph.bodyX, glyph.bodyY,
                           glyph.width,       glyph.height,     glyph.page};
  PlaceQuad(placed, t, Append(glyph, color, edgeColor));
  return 1;
}

int GlyphRun::DrawWhole(double x, double y, char32_t character, const AtlasGlyph& glyph, uint32_t color,
                        uint32_t edgeColor) {
  // The short path neither records nor rebinds, so either need goes through DrawFound with a
  // default placement, which has zoom 1 and no angle.
  if (recording_ || deletions_ != fontHandleDeletions || styleId_ < 0) {
    return DrawFound(x, y, GlyphPlacement{}, character, glyph, color, edgeColor);
  }
  if (glyph.page < 0) return 1;
  ImageQuad* q = Append(glyph, color, edgeColor);
  const double left = x + glyph.left, top = y + glyph.top;
  q->x[0] = q->x[2] = float(left);
  q->x[1] = q->x[3] = float(left + glyph.width);
  q->y[0] = q->y[1] = float(top);
  q->y[2] = q->y[3] = float(top + glyph.height);
  q->srcX = glyph.bodyX;
  q->srcY = glyph.bodyY;
  q->srcWidth = glyph.width;
  q->srcHeight = glyph.height;
  return 1;
}

int DrawGlyphToHandle(const GlyphPlacement& place, char32_t character, uint32_t color, int handle,
                      uint32_t edgeColor) {
  GlyphRun run;
  if (!run.Bind(handle)) return 0;
  const int drawn = run.Draw(place, character, color, edgeColor);
  // The run is local but the buffer is shared: this also sends quads other runs gathered earlier,
  // ahead of this one.
  FlushGlyphRun();
  return drawn;
}

}  // namespace platform
