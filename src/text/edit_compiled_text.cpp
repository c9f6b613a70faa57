#include "text/edit_compiled_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/quit_signal.h"
#include "text/compiled_sequence.h"
#include "text/find_in_compiled_text.h"

namespace {

// Bytes walked between two looks at the quit signal: a few milliseconds of walking.
constexpr size_t kSignalStride = size_t{1} << 22;

// A pattern searched as plain bytes: the kept text is a stack, and beside each kept byte stands how many of
// the pattern's first bytes the kept text ends with (the matcher's state). A match completed at the top is
// taken off and the walk goes on from the state before it, exactly as a new search from the start would
// (no match lies wholly in what was kept): time linear in the text and the pattern.
std::string RemovePlainBytes(const std::string& text, std::string_view pattern) {
  const size_t m = pattern.size();
  std::vector<uint32_t> border(m, 0);  // the longest proper prefix of pattern[0..i] that ends it
  for (size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && pattern[i] != pattern[k]) k = border[k - 1];
    if (pattern[i] == pattern[k]) ++k;
    border[i] = uint32_t(k);
  }
  std::string kept(text.size(), '\0');
  std::vector<uint32_t> matched(text.size());
  size_t top = 0;  // the kept bytes
  for (size_t i = 0; i < text.size(); ++i) {
    if (i % kSignalStride == kSignalStride - 1 && platform::QuitSignal()) {
      text.copy(kept.data() + top, text.size() - i, i);  // the run ends: the rest is kept as it is
      top += text.size() - i;
      break;
    }
    size_t k = top == 0 ? 0 : matched[top - 1];
    const char c = text[i];
    while (k > 0 && c != pattern[k]) k = border[k - 1];
    if (c == pattern[k]) ++k;
    kept[top] = c, matched[top] = uint32_t(k);
    ++top;
    if (k == m) top -= m;
  }
  kept.resize(top);
  return kept;
}

}  // namespace

// A pattern searched as plain bytes goes to RemovePlainBytes. A short one steps over sequences: the removal
// walks the text once as the search from the start would, moving what it passes into `kept`. After a removal
// only the last positions before it can change: a match there may now reach into what follows, and the byte
// before it may now start a sequence. Those few bytes go back in front of the rest and are walked again;
// everything before them is walked exactly as a new search from the start would walk it, so the result is
// that of restarting from 0 after every removal.
std::string RemoveFromCompiledText(std::string text, std::string_view pattern) {
  if (pattern.empty()) return text;
  if (!StepsOverSequences(pattern)) return RemovePlainBytes(text, pattern);
  const size_t m = pattern.size();
  const size_t back = std::max<size_t>(m - 1, 1);
  std::string kept;
  std::string walked;  // per byte of `kept`: 1 where the walk stood, 0 inside a sequence it stepped over
  kept.reserve(text.size()), walked.reserve(text.size());
  size_t i = 0;
  for (size_t walks = 1; i + m <= text.size(); ++walks) {
    if (walks % kSignalStride == 0 && platform::QuitSignal()) break;  // the run ends: the rest is kept
    const std::string_view rest = std::string_view(text).substr(i);
    const size_t sequence = SequenceLengthAt(rest, 0);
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
