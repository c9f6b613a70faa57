/*
 * Splits a cut name by looking for its separators from left to right; a missing one counts as the
 * end of the name, which leaves the later fields empty.
 */
#include "picture/picture_cut_name.h"

#include <algorithm>
#include <string_view>

#include "files/leading_number.h"

bool ParsePictureCutName(const std::string& name, PictureCutName* cut) {
  if (name.size() < 14 || name.rfind("<CUT/X", 0) != 0) return false;
  const std::string_view n(name);
  const auto find = [&n](std::string_view what, size_t from) {
    return std::min(n.find(what, from), n.size());
  };
  const auto field = [&n](size_t from, size_t to) {
    return LeadingNumber(n.substr(std::min(from, n.size()), to > from ? to - from : 0), BLANKS_NONE);
  };
  // With the numbers 0, 32, 8 and 40 the separators lie at 7, 10, 13 and 16.
  const size_t dash1 = find("-", 6), slashY = find("/Y", dash1), dash2 = find("-", slashY + 2),
               close = find(">", dash2);
  cut->x1 = field(6, dash1), cut->x2 = field(dash1 + 1, slashY);
  cut->y1 = field(slashY + 2, dash2), cut->y2 = field(dash2 + 1, close);
  cut->file = close < n.size() ? name.substr(close + 1) : name;
  return true;
}
