#include "text/find_in_compiled_text.h"

#include <string.h>

#include <algorithm>
#include <string_view>

#include "platform/quit_poll.h"
#include "text/control_codes.h"
#include "text/pattern_places.h"

namespace {

constexpr size_t kShortPattern = 3;

int32_t PositionOrNone(size_t position, bool stopped) {
  if (stopped) return SEARCH_STOPPED;
  return position == std::string_view::npos ? -1 : int32_t(position);
}

}  // namespace

size_t FindBytes(std::string_view text, std::string_view pattern, size_t from, bool* stopped) {
  if (pattern.empty()) return std::string_view::npos;
  // Each window holds every place that starts in its first `stride` bytes; a stride of at least four
  // pattern lengths keeps the searcher's own start-up work below the bytes it searches.
  const size_t m = pattern.size(), stride = std::max(platform::kQuitPollStride, 4 * m);
  platform::QuitPoll quit;
  while (from < text.size() && text.size() - from >= m) {
    if (quit.Stopped(from)) {
      if (stopped) *stopped = true;
      break;
    }
    const size_t end = from + std::min(text.size() - from, stride + m - 1);
    if (const void* at = memmem(text.data() + from, end - from, pattern.data(), m))
      return size_t(static_cast<const char*>(at) - text.data());
    from = end - m + 1;
  }
  return std::string_view::npos;
}

bool StepsOverSequences(std::string_view pattern) {
  return !pattern.empty() && pattern.size() <= kShortPattern && pattern[0] != SEQUENCE_START;
}

int32_t FindInCompiledText(std::string_view text, std::string_view pattern, int32_t start) {
  PatternPlaces places(text, pattern);
  const size_t at = places.Next(size_t(std::max(start, 0)));
  return PositionOrNone(at, places.Stopped());
}
