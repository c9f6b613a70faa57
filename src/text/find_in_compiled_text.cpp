#include "text/find_in_compiled_text.h"

#include <algorithm>
#include <string_view>

#include "text/compiled_sequence.h"
#include "text/control_codes.h"

namespace {

constexpr size_t kShortPattern = 3;

int32_t PositionOrNone(size_t position) {
  return position == std::string_view::npos ? -1 : int32_t(position);
}

}  // namespace

bool StepsOverSequences(std::string_view pattern) {
  return !pattern.empty() && pattern.size() <= kShortPattern && pattern[0] != SEQUENCE_START;
}

int32_t FindInCompiledText(std::string_view text, std::string_view pattern, int32_t start) {
  if (pattern.empty()) return -1;
  const size_t from = size_t(std::max(start, 0));
  if (pattern.size() > kShortPattern) return PositionOrNone(text.find(pattern, from));
  const std::string_view view = text;
  const bool skipSequences = StepsOverSequences(pattern);
  for (size_t p = from; p + pattern.size() <= view.size();) {
    if (const size_t sequence = skipSequences ? SequenceLengthAt(view, p) : 0) {
      p += sequence;
    } else if (view.compare(p, pattern.size(), pattern) == 0) {
      return int32_t(p);
    } else {
      ++p;
    }
  }
  return -1;
}
