#include "text/compiled_text_to_plain.h"

#include "text/compiled_sequence.h"
#include "text/control_codes.h"

namespace {

// Past the next "]" at or after `p`, or the end of the text.
size_t PastClose(std::string_view text, size_t p) {
  const size_t close = text.find(']', p);
  return close == std::string_view::npos ? text.size() : close + 1;
}

}  // namespace

std::string CompiledTextToPlain(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inRubyBase = false;  // after a ruby sequence, until the "," that starts its reading
  for (size_t p = 0; p < text.size();) {
    const size_t sequence = SequenceLengthAt(text, p);
    if (!sequence) {
      if (inRubyBase && text[p] == ',') {
        inRubyBase = false;
        p = PastClose(text, p);
      } else {
        out += text[p++];
      }
      continue;
    }
    const uint8_t code = SequenceCode(text, p);
    p += sequence;
    if (code == CODE_BACKSLASH) out += '\\';
    if (code == CODE_RUBY) inRubyBase = true;
    if (code == CODE_IMAGE || code == CODE_IMAGE_SHARP) p = PastClose(text, p);
  }
  return out;
}
