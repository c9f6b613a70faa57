// Where draws put pixels, on the OpenGL backend: sampling, stretched, turned, four-corner and tiled draws,
// shapes. Most draws use the 2 x 2 image red, green / blue, white.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics_gl_fixture.h"
#include "platform/graphics/draw.h"

namespace {

using test::Near;
using test::Rgba;

// Checks that draws land on the right pixels by drawing onto a black back buffer and probing
// chosen positions. Most image draws share the 2 x 2 four-colour image made in SetUp, whose
// distinct texels reveal shifts, mirroring and turning. Table-driven tests run a list of draws
// with hand-worked probes, while the four-corner test computes the expected texel for a pixel from
// the geometry. Black probes just outside a shape matter as much as the coloured ones, so the
// buffer is cleared before a new case.
constexpr Rgba RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, WHITE{255, 255, 255, 255};
constexpr Rgba BLACK{0, 0, 0, 255};

class GraphicsDrawTest : public test::GlGraphicsTest {
 protected:
  // The base set-up runs before the image is created. A failed ASSERT in SetUp makes GoogleTest
  // skip the test body, so tests can rely on four_ being a valid handle.
  void SetUp() override {
    test::GlGraphicsTest::SetUp();
    const std::vector<uint8_t> px = test::FourColourPixels();
    four_ = platform::CreateImageFromPixels(px.data(), 2, 2);
    ASSERT_GT(four_, 0);
  }
  // The colour of the four-colour image at texel (u, v) in its pixels.
  static Rgba Texel(float u, float v) {
    const Rgba texels[4] = {RED, GREEN, BLUE, WHITE};
    // Row times 2 plus column: (0.5, 1.5) gives index 2, blue. Coordinates below 1 fall in the
    // first texel and the rest in the second, with no range check.
    return texels[(v >= 1) * 2 + (u >= 1)];
  }
  int four_ = -1;
};

struct Probe {
  int x, y;
  Rgba want;
};

// The function gets an image handle and returns the draw's result, 1 on success. Shape draws use
// the same type and ignore the handle.
struct DrawCase {
  std::string name;
  std::function<int(int image)> draw;
  std::vector<Probe> probes;
};

TEST_F(GraphicsDrawTest, EachDrawPutsTheImageWhereItsGeometrySays) {
  const double quarter = M_PI / 2;
  // Rectangles exclude their right and bottom edges: stretching to 2..10 paints columns 2 to 9.
  // Positive angles turn clockwise on screen, so after a quarter turn at scale 2 about (8, 8) the
  // red top left texel sits at the top right, at (9, 6). In DrawRotatedEx the texel point (1, 1)
  // lands on (10, 10), so a half turn puts red at (11, 11). A tile phase of 1 shifts the pattern
  // one texel: column x shows texel column (x + 1) % 2, which makes (0, 0) green.
  const std::vector<DrawCase> cases = {
      {"at a point", [](int i) { return platform::DrawImage(4, 4, i, true); },
       {{4, 4, RED}, {5, 4, GREEN}, {4, 5, BLUE}, {5, 5, WHITE}, {6, 4, BLACK}, {3, 4, BLACK}}},
      {"at a float point", [](int i) { return platform::DrawImageF(4.0f, 4.0f, i, true); },
       {{4, 4, RED}, {5, 5, WHITE}, {6, 6, BLACK}}},
      {"sub-rectangle", [](int i) { return platform::DrawImageRect(7, 3, 1, 0, 1, 2, i, true); },
       {{7, 3, GREEN}, {7, 4, WHITE}, {8, 3, BLACK}, {6, 3, BLACK}}},
      {"stretched", [](int i) { return platform::DrawStretched(2, 2, 10, 6, i, true); },
       {{2, 2, RED}, {9, 2, GREEN}, {2, 5, BLUE}, {9, 5, WHITE}, {5, 3, RED}, {6, 4, WHITE}, {10, 2, BLACK},
        {2, 6, BLACK}}},
      {"stretched mirrored", [](int i) { return platform::DrawStretched(10, 2, 2, 6, i, true); },
       {{2, 2, GREEN}, {9, 2, RED}, {2, 5, WHITE}, {9, 5, BLUE}}},
      {"stretched into floats", [](int i) { return platform::DrawStretchedF(1.5f, 2.0f, 5.5f, 4.0f, i, true); },
       {{2, 2, RED}, {4, 3, WHITE}, {6, 2, BLACK}, {0, 2, BLACK}}},
      {"turned a quarter", [=](int i) { return platform::DrawRotated(8, 8, 2.0, quarter, i, true); },
       {{9, 6, RED}, {9, 9, GREEN}, {6, 6, BLUE}, {6, 9, WHITE}, {10, 8, BLACK}, {8, 5, BLACK}}},
      {"turned half about a centre", [](int i) { return platform::DrawRotatedEx(10, 10, 1, 1, 2, 2, M_PI, i, true); },
       {{11, 11, RED}, {8, 11, GREEN}, {11, 8, BLUE}, {8, 8, WHITE}, {12, 12, BLACK}, {7, 7, BLACK}}},
      {"separate scales", [](int i) { return platform::DrawRotatedEx(10, 10, 0, 0, 3, 1, 0, i, true); },
       {{10, 10, RED}, {12, 10, RED}, {13, 10, GREEN}, {15, 10, GREEN}, {10, 11, BLUE}, {16, 10, BLACK}}},
      {"tiled with a phase", [](int i) { return platform::DrawTiled(0, 0, 9, 5, i, 1, 0, 1.0, 0, true); },
       {{0, 0, GREEN}, {1, 0, RED}, {2, 0, GREEN}, {1, 1, BLUE}, {8, 4, GREEN}, {8, 3, WHITE}, {9, 0, BLACK},
        {0, 5, BLACK}}},
      {"tiled scaled and turned",
       [=](int i) { return platform::DrawTiled(0, 0, 8, 8, i, 0, 0, 2.0, quarter, true); },
       {{7, 0, RED}, {0, 0, BLUE}, {7, 7, GREEN}, {5, 0, BLUE}, {8, 0, BLACK}}},
  };
  for (const DrawCase& c : cases) {
    // Without this, pixels left by the previous case would break the black probes.
    platform::ClearBackBuffer(0, 0, 0);
    ASSERT_EQ(c.draw(four_), 1) << c.name;
    for (const Probe& p : c.probes)
      EXPECT_TRUE(Near(Pixel(p.x, p.y), p.want)) << c.name << " at (" << p.x << ", " << p.y << ")";
  }
}

TEST_F(GraphicsDrawTest, FourCornerDrawsAreTwoAffineTrianglesSplitFromSecondToThirdCorner) {
  struct Quad {
    const char* name;
    float x[4], y[4];  // top left, top right, bottom left, bottom right
  } quads[] = {
      {"rectangle", {2, 18, 2, 18}, {2, 2, 18, 18}},
      {"bottom right pulled out", {0, 16, 0, 30}, {0, 0, 16, 23}},
      {"top left pushed in", {6, 20, 1, 20}, {5, 1, 20, 22}},
  };
  for (const Quad& q : quads) {
    platform::ClearBackBuffer(0, 0, 0);
    ASSERT_EQ(platform::DrawFourCorner(q.x[0], q.y[0], q.x[1], q.y[1], q.x[2], q.y[2], q.x[3], q.y[3], four_, true), 1);
    // Each triangle maps its three corners' texture corners affinely: (a, b, c) with texels at uv[].
    const int tri[2][3] = {{0, 1, 2}, {1, 3, 2}};
    // Texture position of the four corners in texels, in the same order as x and y in Quad, so one
    // index picks both.
    const float tu[4] = {0, 2, 0, 2}, tv[4] = {0, 0, 2, 2};
    int checked = 0;
    for (int py = 0; py < H; ++py) {
      for (int px = 0; px < W; ++px) {
        // A pixel is sampled at its centre, hence the half.
        const float cx = px + 0.5f, cy = py + 0.5f;
        for (const auto& t : tri) {
          const float ax = q.x[t[0]], ay = q.y[t[0]];
          const float e1x = q.x[t[1]] - ax, e1y = q.y[t[1]] - ay, e2x = q.x[t[2]] - ax, e2y = q.y[t[2]] - ay;
          // Twice the triangle's signed area. Dividing by it makes s and r independent of the
          // order in which the corners run.
          const float det = e1x * e2y - e1y * e2x;
          // Solves centre = a + s * e1 + r * e2. In the rectangle, pixel (5, 3) has its centre 3.5
          // right of and 1.5 below the first corner, so s = 3.5 * 16 / 256 = 0.22 and r = 1.5 * 16
          // / 256 = 0.09. That gives u = 0.44 and v = 0.19, the red texel.
          const float s = ((cx - ax) * e2y - (cy - ay) * e2x) / det, r = ((cy - ay) * e1x - (cx - ax) * e1y) / det;
          // This also drops pixels outside the triangle, where s or r is negative or their sum
          // exceeds 1.
          if (s < 0.03f || r < 0.03f || s + r > 0.97f) continue;  // keep off the triangle's edges
          const float u = tu[t[0]] + s * (tu[t[1]] - tu[t[0]]) + r * (tu[t[2]] - tu[t[0]]);
          const float v = tv[t[0]] + s * (tv[t[1]] - tv[t[0]]) + r * (tv[t[2]] - tv[t[0]]);
          if (std::abs(u - 1) < 0.1f || std::abs(v - 1) < 0.1f) continue;  // keep off texel borders
          ++checked;
          EXPECT_TRUE(Near(Pixel(px, py), Texel(u, v))) << q.name << " at (" << px << ", " << py << ")";
        }
      }
    }
    // The skips above could leave nothing to compare, and the quad would then pass untested.
    EXPECT_GT(checked, 40) << q.name << ": too few pixels inside the triangles";
  }
}

TEST_F(GraphicsDrawTest, NearestKeepsTexelsAndBilinearMixesThem) {
  struct Case {
    int mode;
    // Four pixels cover one texel, so the centre of pixel 3 is at 3.5 / 4 = 0.875, which is 0.375
    // past red's centre at 0.5. Green weighs 3/8: 255 * 0.625 = 159 red and 255 * 0.375 = 96
    // green. Nearest still picks red, as 0.875 is below 1.
    Rgba atBorder;  // pixel 3 of 8 across red | green: its centre is 3/8 of a texel short of the border
  } cases[] = {
      {platform::SAMPLING_NEAREST, RED},
      {platform::SAMPLING_BILINEAR, {159, 96, 0, 255}},
      {platform::SAMPLING_ANISOTROPIC, {159, 96, 0, 255}},
  };
  for (const Case& c : cases) {
    platform::ClearBackBuffer(0, 0, 0);
    ASSERT_EQ(platform::SetSamplingMode(c.mode), 1);
    ASSERT_EQ(platform::DrawStretched(0, 0, 8, 8, four_, true), 1);
    EXPECT_TRUE(Near(Pixel(3, 0), c.atBorder, 3)) << "mode " << c.mode;
    // This centre lies before the middle of the first texel, so wrapping would mix in colour from
    // the opposite edge.
    EXPECT_TRUE(Near(Pixel(0, 0), RED)) << "mode " << c.mode << ": the image's edge is clamped, not wrapped";
    EXPECT_TRUE(Near(Pixel(7, 7), WHITE)) << "mode " << c.mode;
  }
}

TEST_F(GraphicsDrawTest, ShapesCoverTheirPixels) {
  const uint32_t c = platform::MakeColor(255, 255, 255);
  // Boxes exclude the right and bottom edges, filled or not: 10..16 has its last outline column at
  // 15. Ovals take a centre and radii and reach the full radius: centre 20 with radius 3 paints x
  // 23. A line of width 3 spreads one row to either side of row 20. The line's end pixels, x 0 and
  // x 10, are not probed.
  const std::vector<DrawCase> cases = {
      {"filled box", [=](int) { return platform::DrawBox(2, 2, 6, 5, c, true); },
       {{2, 2, WHITE}, {5, 4, WHITE}, {6, 4, BLACK}, {5, 5, BLACK}, {1, 2, BLACK}}},
      {"outline box", [=](int) { return platform::DrawBox(10, 2, 16, 8, c, false); },
       {{10, 2, WHITE}, {15, 7, WHITE}, {12, 2, WHITE}, {10, 5, WHITE}, {12, 5, BLACK}, {16, 5, BLACK}}},
      {"line", [=](int) { return platform::DrawLine(0, 20, 10, 20, c, 1); },
       {{1, 20, WHITE}, {9, 20, WHITE}, {5, 19, BLACK}, {5, 21, BLACK}, {11, 20, BLACK}}},
      {"thick line", [=](int) { return platform::DrawLine(0, 20, 10, 20, c, 3); },
       {{5, 19, WHITE}, {5, 20, WHITE}, {5, 21, WHITE}, {5, 18, BLACK}, {5, 22, BLACK}}},
      {"filled oval", [=](int) { return platform::DrawOval(20, 10, 3, 3, c, true); },
       {{20, 10, WHITE}, {23, 10, WHITE}, {20, 7, WHITE}, {25, 10, BLACK}, {20, 14, BLACK}, {23, 13, BLACK}}},
      {"outline oval", [=](int) { return platform::DrawOval(20, 10, 4, 4, c, false); },
       {{24, 10, WHITE}, {20, 6, WHITE}, {20, 10, BLACK}, {26, 10, BLACK}}},
      {"filled triangle", [=](int) { return platform::DrawTriangle(0, 0, 8, 0, 0, 8, c, true); },
       {{1, 1, WHITE}, {5, 1, WHITE}, {6, 6, BLACK}}},
      {"outline triangle", [=](int) { return platform::DrawTriangle(0, 0, 8, 0, 0, 8, c, false); },
       {{4, 0, WHITE}, {0, 4, WHITE}, {2, 2, BLACK}}},
  };
  for (const DrawCase& dc : cases) {
    platform::ClearBackBuffer(0, 0, 0);
    // No shape reads the image argument, so an invalid handle is passed.
    ASSERT_EQ(dc.draw(-1), 1) << dc.name;
    for (const Probe& p : dc.probes)
      EXPECT_TRUE(Near(Pixel(p.x, p.y), p.want)) << dc.name << " at (" << p.x << ", " << p.y << ")";
  }
}

}  // namespace
