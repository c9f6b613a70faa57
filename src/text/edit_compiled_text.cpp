#include "text/edit_compiled_text.h"

#include <algorithm>
#include <cstdint>

#include "text/compiled_sequence.h"
#include "text/find_in_compiled_text.h"

// The removal walks the text once as the search from the start would, moving what it passes into `kept`.
// After a removal only the last positions before it can change: a match there may now reach into what
// follows, and (when the search steps over sequences) the byte before it may now start a sequence. Those few
// bytes go back in front of the rest and are walked again; everything before them is walked exactly as a new
// search from the start would walk it, so the result is that of restarting from 0 after every removal.
std::string RemoveFromCompiledText(std::string text, std::string_view pattern) {
  if (pattern.empty()) return text;
  const bool steps = StepsOverSequences(pattern);
  const size_t m = pattern.size();
  const size_t back = steps ? std::max<size_t>(m - 1, 1) : m - 1;
  std::string kept;
  std::string walked;  // per byte of `kept`: 1 where the walk stood, 0 inside a sequence it stepped over
  kept.reserve(text.size()), walked.reserve(text.size());
  size_t i = 0;
  while (i + m <= text.size()) {
    const std::string_view rest = std::string_view(text).substr(i);
    const size_t sequence = steps ? SequenceLengthAt(rest, 0) : 0;
    if (sequence == 0 && rest.compare(0, m, pattern) == 0) {
      i += m;
      size_t from = kept.size() - std::min(back, kept.size());
      while (from < kept.size() && walked[from] == 0) ++from;
      const size_t again = kept.size() - from;
      std::copy(kept.begin() + std::ptrdiff_t(from), kept.end(), text.begin() + std::ptrdiff_t(i - again));
      i -= again;
      kept.resize(from), walked.resize(from);
      continue;
    }
    const size_t step = std::max<size_t>(sequence, 1);
    kept.append(rest.substr(0, step));
    walked += '\1';
    walked.append(step - 1, '\0');
    i += step;
  }
  kept.append(text, i);
  return kept;
}

std::string ReplaceInCompiledText(std::string_view text, std::string_view pattern,
                                  std::string_view replacement) {
  // The search after a replacement sees the same bytes, and the same distance to the end, as it would in the
  // text before it, so every search runs over the original text.
  std::string out;
  size_t done = 0;
  for (int32_t at = FindInCompiledText(text, pattern, 0); at >= 0;
       at = FindInCompiledText(text, pattern, at + int32_t(pattern.size()))) {
    out.append(text.substr(done, size_t(at) - done));
    out.append(replacement);
    done = size_t(at) + pattern.size();
  }
  out.append(text.substr(done));
  return out;
}
