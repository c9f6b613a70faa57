#pragma once
// Byte-limited cuts of UTF-8 text that never split a character.

#include <string>
#include <string_view>

// The first `maxBytes` bytes of the text, shortened further so that it ends on a character boundary.
inline std::string CutAtCharacter(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}
