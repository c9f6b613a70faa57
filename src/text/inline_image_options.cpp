#include "text/inline_image_options.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The decimal number at `pos` (a leading minus allowed), at most `maxDigits` digits; moves `pos` past it.
// False when no digit stands there.
bool ReadNumber(const std::string& s, size_t& pos, size_t maxDigits, int* value) {
  size_t p = pos;
  bool negative = p < s.size() && s[p] == '-';
  if (negative) ++p;
  const size_t first = p;
  long v = 0;
  while (p < s.size() && p - first < maxDigits && s[p] >= '0' && s[p] <= '9') v = v * 10 + (s[p++] - '0');
  if (p == first) return false;
  *value = int(negative ? -v : v);
  pos = p;
  return true;
}

bool Expect(const std::string& s, size_t& pos, const std::string& word) {
  if (s.compare(pos, word.size(), word) != 0) return false;
  pos += word.size();
  return true;
}

bool ParseCut(const std::string& s, InlineImageOptions* o) {
  size_t p = 0;
  return Expect(s, p, "<CUT/X") && ReadNumber(s, p, 9, &o->a1) && Expect(s, p, "-") &&
         ReadNumber(s, p, 9, &o->a2) && Expect(s, p, "/Y") && ReadNumber(s, p, 9, &o->b1) && Expect(s, p, "-") &&
         ReadNumber(s, p, 9, &o->b2) && Expect(s, p, ">") && (o->file = s.substr(p), true);
}

// "<TAG/X" c "/Y" r "/" v ">": each number is read from at most four characters; below 1 counts as 1.
bool ParseCells(const std::string& s, const std::string& tag, InlineImageOptions* o) {
  size_t p = 0;
  if (!(Expect(s, p, tag) && ReadNumber(s, p, 4, &o->columns) && Expect(s, p, "/Y") &&
        ReadNumber(s, p, 4, &o->rows) && Expect(s, p, "/") && ReadNumber(s, p, 4, &o->value) && Expect(s, p, ">"))) {
    return false;
  }
  o->columns = std::max(1, o->columns);
  o->rows = std::max(1, o->rows);
  o->value = std::max(1, o->value);
  o->file = s.substr(p);
  return true;
}

// The rectangle from (x1, y1) to (x2, y2) clamped to the image: one turned round or lying outside it is empty.
ImageRect ClampedRect(int x1, int y1, int x2, int y2, int width, int height) {
  x1 = std::clamp(x1, 0, width), x2 = std::clamp(x2, 0, width);
  y1 = std::clamp(y1, 0, height), y2 = std::clamp(y2, 0, height);
  return {x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
}

}  // namespace

InlineImageOptions ParseInlineImageName(const std::string& name) {
  InlineImageOptions o;
  if (name.size() >= 14 && ParseCut(name, &o)) {
    o.kind = InlineImageOptions::CUT;
  } else if (o = InlineImageOptions{}, name.size() >= 14 && ParseCells(name, "<ANIME/X", &o)) {
    o.kind = InlineImageOptions::ANIME;
  } else if (o = InlineImageOptions{}, name.size() >= 12 && ParseCells(name, "<DIV/X", &o)) {
    o.kind = InlineImageOptions::DIV;
  } else {
    o = InlineImageOptions{};
    o.file = name;
  }
  return o;
}

ImageRect InlineImageRect(const InlineImageOptions& o, int imageWidth, int imageHeight, int frameCounter) {
  if (o.kind == InlineImageOptions::WHOLE) return {0, 0, imageWidth, imageHeight};
  if (o.kind == InlineImageOptions::CUT) return ClampedRect(o.a1, o.b1, o.a2, o.b2, imageWidth, imageHeight);
  const int cellWidth = std::max(1, imageWidth / o.columns), cellHeight = std::max(1, imageHeight / o.rows);
  const int cells = o.columns * o.rows;
  const int cell = o.kind == InlineImageOptions::ANIME ? (std::max(0, frameCounter) / o.value) % cells
                                                       : std::clamp(o.value, 1, cells) - 1;
  const int x = cell % o.columns * cellWidth, y = cell / o.columns * cellHeight;
  return ClampedRect(x, y, x + cellWidth, y + cellHeight, imageWidth, imageHeight);
}
