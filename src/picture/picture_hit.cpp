/*
 * Tests a point against the geometry stored when a picture was last drawn. PointOverPicture picks
 * the test: a plain box, a turned rectangle or four free corners. The last two add up the angles
 * under which the point sees the sides of an outline: from inside they make a full turn, from
 * outside less. The picture is only read, so the answer is as old as its drawn values.
 */
#include "picture/picture_hit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "picture/picture_math.h"

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kFullTurn = 6.233185307;  // a little below 2 pi

struct Vec {
  double x, y;
};

// The angle at the mouse between two vectors, with the lengths truncated to whole pixels. False when a length
// truncates to 0: the point lies on a corner, which counts as over the picture.
bool AngleBetween(Vec u, Vec v, double& angle) {
  const double lu = std::trunc(std::sqrt(u.x * u.x + u.y * u.y));
  const double lv = std::trunc(std::sqrt(v.x * v.x + v.y * v.y));
  if (lu == 0 || lv == 0) return false;
  // Truncated lengths can push the quotient past 1: for u = v = (1.5, 0) it is 2.25 / (1 * 1) =
  // 2.25. Without the clamp acos would give NaN and spoil the whole sum.
  angle = std::acos(std::clamp((u.x * v.x + u.y * v.y) / (lu * lv), -1.0, 1.0));
  return true;
}

// Sum of the angles between consecutive points (the last with the first); false for a point on a corner.
template <size_t N>
bool AngleSum(const std::array<Vec, N>& points, double& sum) {
  sum = 0;
  for (size_t i = 0; i < N; ++i) {
    double a = 0;
    if (!AngleBetween(points[i], points[(i + 1) % N], a)) return false;
    sum += a;
  }
  return true;
}

bool FourCornerHit(const Zere_Picture& p, double mx, double my) {
  const auto at = [&](int k) { return Vec{p.drawnCornerX[k] - mx, p.drawnCornerY[k] - my}; };
  // The last two corners swap places so that q runs round the outline, 0, 1, 3, 2.
  const std::array<Vec, 4> q{at(0), at(1), at(3), at(2)};
  // Two triangles for each diagonal of q, 0-2 and 1-3. Lying in one of the four is enough, so the
  // answer does not depend on which diagonal splits the shape.
  const std::array<std::array<int, 3>, 4> triangles{{{0, 2, 3}, {0, 1, 2}, {1, 2, 3}, {3, 0, 1}}};
  double best = 0;
  for (const auto& t : triangles) {
    double s = 0;
    if (!AngleSum(std::array<Vec, 3>{q[t[0]], q[t[1]], q[t[2]]}, s)) return true;
    best = std::max(best, s);
    if (best > kFullTurn) return true;
  }
  return false;
}

bool RotatedHit(const Zere_Picture& p, double mx, double my, double a) {
  // The centre is cut to a whole pixel before turning: sides at 0 and 101 give 50, not 50.5.
  const double cx = std::trunc((p.drawnLeft + p.drawnRight) * 0.5);
  const double cy = std::trunc((p.drawnTop + p.drawnBottom) * 0.5);
  const double c = std::cos(a), s = std::sin(a);
  const auto turned = [&](double x, double y) {
    // Turns the corner about the centre, then subtracts the point, because AngleSum expects
    // vectors that start at the point.
    return Vec{cx + (x - cx) * c - (y - cy) * s - mx, cy + (x - cx) * s + (y - cy) * c - my};
  };
  const std::array<Vec, 4> q{turned(p.drawnLeft, p.drawnTop), turned(p.drawnRight, p.drawnTop),
                             turned(p.drawnRight, p.drawnBottom), turned(p.drawnLeft, p.drawnBottom)};
  double sum = 0;
  return !AngleSum(q, sum) || sum > kFullTurn;
}

// Edges count as inside, and the sides may come in either order, so a mirrored rectangle works
// too.
bool BoxHit(double mx, double my, double x1, double x2, double y1, double y2) {
  return std::min(x1, x2) <= mx && mx <= std::max(x1, x2) && std::min(y1, y2) <= my && my <= std::max(y1, y2);
}

}  // namespace

bool PointOverPicture(const Zere_Picture& p, double mx, double my, double angleTenths, int32_t dataVersion) {
  const double a = angleTenths * kPi / 1800;
  // In older games, and whenever windowKind is not 0, a turned picture is tested by its unturned
  // rectangle and a four-corner one by the box round its corners. Four corners take precedence
  // over the angle.
  if (dataVersion >= 230 && p.windowKind == 0 && (p.fourCorner || a != 0)) {
    return p.fourCorner ? FourCornerHit(p, mx, my) : RotatedHit(p, mx, my, a);
  }
  if (!p.fourCorner) return BoxHit(mx, my, p.drawnLeft, p.drawnRight, p.drawnTop, p.drawnBottom);
  const auto [minX, maxX] = std::minmax_element(p.drawnCornerX.begin(), p.drawnCornerX.end());
  const auto [minY, maxY] = std::minmax_element(p.drawnCornerY.begin(), p.drawnCornerY.end());
  return BoxHit(mx, my, TruncToInt(*minX), TruncToInt(*maxX), TruncToInt(*minY), TruncToInt(*maxY));
}
