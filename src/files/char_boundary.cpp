#include "files/char_boundary.h"

#include "platform/text/code_page.h"

size_t CharBoundaryAtOrAfter(std::string_view text, size_t pos, uint32_t codePage) {
  if (pos >= text.size()) return text.size();
  if (codePage == platform::CODE_PAGE_UTF8) {
    while (pos < text.size() && (uint8_t(text[pos]) & 0xC0) == 0x80) ++pos;
    return pos;
  }
  // Bytes after a byte that cannot lead begin a character; from there lead-range bytes pair up, so an odd
  // run ends on a lead byte whose trail is at `pos`.
  size_t run = 0;
  while (run < pos && platform::IsLeadByte(codePage, uint8_t(text[pos - run - 1]))) ++run;
  return run % 2 ? pos + 1 : pos;
}
