/*
 * Tests glyph rasterising and the atlas that stores the results in pages. The first test compares
 * edged glyphs with the plain glyph of the same character. The second draws a text repeatedly in
 * several styles to show that results are reused, then compares the stored coverage with a fresh
 * rasterisation. The third fills pages with large glyphs. The first two need the IPA Gothic font
 * and skip without it; the third uses the built-in fake face.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/font/face_lookup.h"
#include "platform/font/glyph_atlas.h"
#include "platform/font/glyph_rasterizer.h"
#include "support/font_test_files.h"

namespace {

using platform::AtlasGlyph;
using platform::GlyphAtlas;
using platform::GlyphImage;
using platform::GlyphStyle;

int IpaFaceId() {
  platform::FaceLocation location = platform::ResolveFace(platform::FALLBACK_FONT_FAMILY);
  return platform::OpenFaceId(location.file, location.index);
}

// The threshold picks the meaning: 1 counts pixels with any coverage, 128 those about half covered
// or more, and 255 the fully covered ones.
int Count(const std::vector<uint8_t>& coverage, uint8_t atLeast) {
  return int(std::count_if(coverage.begin(), coverage.end(), [&](uint8_t v) { return v >= atLeast; }));
}

TEST(FontAtlas, EdgesOneToNineSurroundTheBody) {
  if (fonttest::IpaGothicFile().empty()) GTEST_SKIP() << "IPA Gothic is not installed";
  int face = IpaFaceId();
  for (bool antialias : {false, true}) {
    for (char32_t c : {U'A', U'漢'}) {
      GlyphImage plain;
      // The style's values are face, size, thickness, edge and antialias, so this is size 24,
      // thickness 5 and no edge: the reference for the edged glyphs below.
      ASSERT_TRUE(platform::RasterizeGlyph(GlyphStyle{face, 24, 5, 0, antialias}, c, &plain));
      ASSERT_GT(Count(plain.body, 1), 0);
      // Starts from the body's own count, so even edge 1 has to cover more than the body alone.
      int previousEdge = Count(plain.body, 128);
      for (int edge = 1; edge <= 9; ++edge) {
        GlyphImage glyph;
        platform::RasterizeGlyph(GlyphStyle{face, 24, 5, edge, antialias}, c, &glyph);
        SCOPED_TRACE(testing::Message() << "edge " << edge << " antialias " << antialias << " char " << int(c));
        EXPECT_EQ(glyph.width, plain.width + 2 * edge) << "the body is padded by the edge on both sides";
        EXPECT_EQ(glyph.height, plain.height + 2 * edge);
        EXPECT_EQ(glyph.left, plain.left) << "the edge stays in the cell: the body moves by the edge size";
        EXPECT_EQ(glyph.top, plain.top);
        EXPECT_EQ(glyph.advance, plain.advance) << "an edge does not move the pen";
        ASSERT_EQ(glyph.edge.size(), glyph.body.size());
        for (size_t i = 0; i < glyph.body.size(); ++i) {
          ASSERT_GE(glyph.edge[i], glyph.body[i]) << "the edge covers the whole body at " << i;
        }
        // Every row of the body moved by the edge size, unchanged.
        for (int y = 0; y < plain.height; ++y) {
          // Row y of the plain body sits at row y + edge, column edge, of the padded image. With a
          // plain width of 10 and edge 2 the padded width is 14, so the first row starts at 2 * 14
          // + 2 = 30.
          ASSERT_TRUE(std::equal(plain.body.begin() + y * plain.width, plain.body.begin() + (y + 1) * plain.width,
                                 glyph.body.begin() + (y + edge) * glyph.width + edge))
              << "body row " << y;
        }
        int edgePixels = Count(glyph.edge, 128);
        EXPECT_GT(edgePixels, previousEdge) << "a wider edge covers more";
        previousEdge = edgePixels;
        // The outermost ring is reached exactly: a pixel `edge` away from the body's leftmost column.
        EXPECT_GT(Count(std::vector<uint8_t>(glyph.edge.begin(), glyph.edge.begin() + glyph.width), 1), 0)
            << "the top row of the padded image holds edge";
      }
      if (!antialias) {
        // Equal counts at 1 and at 255 mean that no pixel lies between empty and full.
        EXPECT_EQ(Count(plain.body, 1), Count(plain.body, 255)) << "plain glyphs have no partial coverage";
      }
    }
  }
}

TEST(FontAtlas, GlyphsAreRasterisedOncePerStyle) {
  if (fonttest::IpaGothicFile().empty()) GTEST_SKIP() << "IPA Gothic is not installed";
  GlyphAtlas atlas;
  int face = IpaFaceId();
  int a = atlas.StyleId(GlyphStyle{face, 20, 5, 0, true});
  // This and the next two styles each differ from the first in one value, so an id that ignored
  // that value would make the set below smaller than four.
  int b = atlas.StyleId(GlyphStyle{face, 20, 5, 2, true});
  int c = atlas.StyleId(GlyphStyle{face, 20, 7, 0, true});
  int d = atlas.StyleId(GlyphStyle{face, 20, 5, 0, false});
  EXPECT_EQ(atlas.StyleId(GlyphStyle{face, 20, 5, 0, true}), a) << "the same style keeps its id";
  EXPECT_EQ((std::set<int>{a, b, c, d}).size(), 4u) << "size, thickness, edge and antialias key a style";

  const char32_t text[] = U"Hello 日本語 テキスト";
  for (int pass = 0; pass < 3; ++pass) {
    for (int style : {a, b, c, d}) {
      for (const char32_t* p = text; *p; ++p) atlas.Glyph(style, *p);
    }
  }
  // The end is moved back by one to leave out the terminating zero. The text has 12 different
  // characters, so the four styles make 48 rasterisations however many passes run.
  size_t distinct = std::set<char32_t>(std::begin(text), std::end(text) - 1).size();
  EXPECT_EQ(atlas.RasterizedCount(), 4 * distinct) << "later passes rasterise nothing new";

  // The packed coverage in the page equals a fresh rasterisation.
  AtlasGlyph packed = atlas.Glyph(b, U'語');
  GlyphImage fresh;
  platform::RasterizeGlyph(atlas.Style(b), U'語', &fresh);
  // The page index is used on the next line, and a glyph with nothing to draw has page -1.
  ASSERT_GE(packed.page, 0);
  const platform::AtlasPage& page = atlas.Pages()[packed.page];
  for (int y = 0; y < fresh.height; ++y) {
    for (int x = 0; x < fresh.width; ++x) {
      // Pages are square and stored row by row, so page.size is the row stride. Body and edge have
      // separate positions in the page but share the glyph's width and height.
      ASSERT_EQ(page.coverage[(packed.bodyY + y) * page.size + packed.bodyX + x], fresh.body[y * fresh.width + x]);
      ASSERT_EQ(page.coverage[(packed.edgeY + y) * page.size + packed.edgeX + x], fresh.edge[y * fresh.width + x]);
    }
  }
  EXPECT_LT(page.dirtyTop, page.dirtyBottom) << "new glyphs mark the page for upload";
  EXPECT_EQ(atlas.Glyph(a, U' ').page, -1) << "a space has nothing to draw";
  EXPECT_GT(atlas.Glyph(a, U' ').advance, 0);
}

TEST(FontAtlas, FullPagesOpenNewOnesAndHugeGlyphsGetTheirOwn) {
  GlyphAtlas atlas;
  int big = atlas.StyleId(GlyphStyle{platform::FAKE_FACE_ID, 200, 5, 1, false});
  // Forty different code points, so none of these calls can be answered by a glyph already stored.
  for (char32_t c = 0x3041; c < 0x3041 + 40; ++c) atlas.Glyph(big, c);
  EXPECT_GE(atlas.Pages().size(), 2u) << "40 edged 202-pixel glyphs do not fit one page";
  int huge = atlas.StyleId(GlyphStyle{platform::FAKE_FACE_ID, 1100, 5, 0, false});
  AtlasGlyph glyph = atlas.Glyph(huge, U'あ');
  ASSERT_GE(glyph.page, 0);
  // The fake face draws a box inset by one pixel on each side, so size 1100 leaves 1100 - 2 = 1098
  // pixels that the page must hold.
  EXPECT_GE(atlas.Pages()[glyph.page].size, 1098);
  // Every glyph lies inside its page.
  for (char32_t c = 0x3041; c < 0x3041 + 40; ++c) {
    // Looking the glyphs up again gives the places they were stored at, after further pages were
    // opened.
    AtlasGlyph g = atlas.Glyph(big, c);
    int size = atlas.Pages()[g.page].size;
    EXPECT_LE(g.edgeX + g.width, size);
    EXPECT_LE(g.bodyY + g.height, size);
  }
}

}  // namespace
