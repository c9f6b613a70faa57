#include "text/decompile_text.h"

#include "text/compiled_sequence.h"
#include "text/control_codes.h"

namespace {

// The escape text of an argument-free sequence; null for codes that have none (they stay).
const char* EscapeText(uint8_t code) {
  switch (code) {
    case CODE_BACKSLASH:
      return "\\";
    case CODE_EDGE_ON:
      return "\\E";
    case CODE_EDGE_OFF:
      return "\\N";
    // The sequence holds only the name up to its bracket; what follows the bracket is ordinary
    // text that the walk handles next.
    case CODE_RUBY:
      return "\\r[";
    case CODE_INSTANT_END:
      return "\\<";
    case CODE_PAUSE:
      return "\\.";
    case CODE_WAIT_KEY:
      return "\\!";
    case CODE_CLOSE_AT_END:
      return "\\^";
    case CODE_ALIGN_LEFT:
      return "<L>";
    case CODE_ALIGN_CENTER:
      return "<C>";
    case CODE_ALIGN_RIGHT:
      return "<R>";
    case CODE_IMAGE:
      return "\\img[";
    case CODE_ANTIALIAS_ON:
      return "\\A+";
    case CODE_ANTIALIAS_OFF:
      return "\\A-";
    case CODE_INSTANT_START:
      return "\\>";
    case CODE_IMAGE_SHARP:
      return "\\imgS[";
    case CODE_SHADOW_ON:
      return "\\sh+";
    case CODE_SHADOW_OFF:
      return "\\sh-";
    default:
      return nullptr;
  }
}

// Sequences of L = 5 that are dropped.
bool IsDroppedCode(uint8_t code) {
  switch (code) {
    case CODE_FONT_SIZE:
    case CODE_ICON:
    case CODE_MOVE_X:
    case CODE_MOVE_Y:
    case CODE_PEN_X:
    case CODE_PEN_Y:
    case CODE_ICON_SHARP:
    case CODE_EDGE_COLOR:
    case CODE_EDGE_WIDTH:
    case CODE_SHADOW_COLOR:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string DecompileText(std::string_view text) {
  std::string out;
  // A starting size, not a limit: the three bytes of CODE_IMAGE_SHARP grow to six.
  out.reserve(text.size());
  for (size_t p = 0; p < text.size();) {
    const size_t sequence = SequenceLengthAt(text, p);
    if (!sequence) {
      // A head 0x01, 2 that ends the text has lost its code byte: it goes.
      if (p + 2 == text.size() && text[p] == SEQUENCE_START && text[p + 1] == 2) break;
      out += text[p++];
      continue;
    }
    const uint8_t code = SequenceCode(text, p);
    // The length counts the 0x01 and the L byte too: 0x01, 2, 5 is three bytes and becomes \E. A
    // code on the dropped list goes only at six bytes (L = 5, three argument bytes) and is copied
    // at other lengths.
    const char* escape = sequence == 3 ? EscapeText(code) : nullptr;
    if (escape) {
      out += escape;
    } else if (!(sequence == 6 && IsDroppedCode(code))) {
      out.append(text, p, sequence);
    }
    p += sequence;
  }
  return out;
}
