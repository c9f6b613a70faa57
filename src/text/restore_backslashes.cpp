/*
 * Copies the text in one pass, turning each three-byte backslash sequence back into one character.
 */
#include "text/restore_backslashes.h"

std::string RestoreBackslashes(std::string_view text) {
  static constexpr std::string_view kLiteralBackslash("\x01\x02\x01", 3);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // Near the end substr returns fewer bytes, so a cut-off sequence is copied as it stands.
    if (text.substr(i, 3) == kLiteralBackslash) {
      out += '\\';
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return out;
}
