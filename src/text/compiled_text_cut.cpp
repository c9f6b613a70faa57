/*
 * Walks whole units from the start and stops before the first that would exceed the budget.
 */
#include "text/compiled_text_cut.h"

#include <algorithm>

#include "text/compiled_sequence.h"

size_t CompiledTextCutLength(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t p = 0;
  while (p < text.size()) {
    size_t step = SequenceLengthAt(text, p);
    // A character cut off by the end counts only its remaining bytes.
    if (step == 0) step = std::min(Utf8CharLength(uint8_t(text[p])), text.size() - p);
    if (p + step > maxBytes) break;
    p += step;
  }
  return p;
}
