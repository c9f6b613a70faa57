#include "text/pattern_places.h"

#include <algorithm>
#include <cstring>

#include "text/compiled_sequence.h"
#include "text/control_codes.h"
#include "text/find_in_compiled_text.h"

namespace {

char FirstByte(std::string_view pattern) { return pattern.empty() ? '\0' : pattern[0]; }
char LastByte(std::string_view pattern) { return pattern.empty() ? '\0' : pattern.back(); }
size_t LastPlace(std::string_view pattern) { return pattern.empty() ? 0 : pattern.size() - 1; }

// Stops at the pattern's first byte without a match that the stepping walk makes before it counts them
// against the bytes passed.
constexpr size_t kFreeMissedStops = 16;

// The few middle bytes of a short pattern are compared without a call.
bool SameBytes(const char* a, const char* b, size_t n) {
  if (n > 16) return std::memcmp(a, b, n) == 0;
  for (size_t k = 0; k < n; ++k) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

}  // namespace

SteppingStops::SteppingStops(std::string_view text, std::string_view pattern)
    : either_(text, SEQUENCE_START, FirstByte(pattern)),
      pairs_(text, FirstByte(pattern), LastByte(pattern), LastPlace(pattern), SEQUENCE_START) {}

void SteppingStops::Missed(size_t at) {
  if (++missed_ > kFreeMissedStops + at / 8) byPairs_ = true;
}

PatternPlaces::PatternPlaces(std::string_view text, std::string_view pattern)
    : text_(text),
      pattern_(pattern),
      stepping_(StepsOverSequences(pattern)),
      stops_(text, pattern),
      candidates_(text, FirstByte(pattern), LastByte(pattern), LastPlace(pattern)) {}

size_t PatternPlaces::Next(size_t from) {
  if (pattern_.empty() || stopped_) return npos;
  if (quit_.Stopped(from)) {
    stopped_ = true;
    return npos;
  }
  return stepping_ ? NextStepping(from) : NextPlain(from);
}

// The walk stops only at SteppingStops, steps over a sequence whole and compares at most 3 bytes elsewhere:
// one pass over the text, with a look at the quit signal every poll stride.
size_t PatternPlaces::NextStepping(size_t p) {
  const size_t m = pattern_.size();
  while (p + m <= text_.size()) {
    if (quit_.Stopped(p)) {
      stopped_ = true;
      return npos;
    }
    p = stops_.Next(p);
    if (p + m > text_.size()) break;
    if (text_[p] == SEQUENCE_START) {
      p += std::max<size_t>(SequenceLengthAt(text_, p), 1);
      continue;
    }
    size_t k = 1;
    while (k < m && text_[p + k] == pattern_[k]) ++k;
    if (k == m) return p;
    stops_.Missed(p);
    ++p;
  }
  return npos;
}

// The places where the pattern's first and last bytes stand (found 64 at a time) are compared one by one,
// so that dense matches cost a compare each. Places that hold no match cost their compare: once those cost
// more than the bytes passed (and a few patterns' lengths), a search of the bytes finds the match. A call
// then costs at most about twice the bytes it passes beside that search, and the calls come one a match:
// time linear in the text.
size_t PatternPlaces::NextPlain(size_t from) {
  const size_t m = pattern_.size();
  if (from > text_.size()) return npos;
  size_t compared = 0;
  for (size_t p = from; text_.size() - p >= m;) {
    p = candidates_.Next(p);
    if (text_.size() - p < m) break;
    if (m < 3 || SameBytes(text_.data() + p + 1, pattern_.data() + 1, m - 2)) return p;
    compared += m;
    if (compared > p - from + 4 * m) return FindBytes(text_, pattern_, p + 1, &stopped_);
    ++p;
  }
  return npos;
}
