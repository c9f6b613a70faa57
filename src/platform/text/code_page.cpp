/*
 * Tells from the lead byte, or for UTF-8 by decoding, how many bytes one character takes.
 */
#include "platform/text/code_page.h"

#include "platform/text/utf8.h"

namespace platform {

bool IsLeadByte(uint32_t codePage, uint8_t byte) {
  switch (codePage) {
    case CODE_PAGE_SHIFT_JIS:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case CODE_PAGE_GBK:
    case CODE_PAGE_KOREAN:
    case CODE_PAGE_BIG5:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

int CharByteCount(uint32_t codePage, const char* text, size_t length) {
  if (length == 0) return 0;
  if (codePage == CODE_PAGE_UTF8) {
    int bytes = 0;
    DecodeUtf8(text, length, &bytes);
    return bytes;
  }
  // A lead byte with nothing after it counts as 1, so a caller stepping by the result stays inside
  // the text.
  return IsLeadByte(codePage, uint8_t(text[0])) && length >= 2 ? 2 : 1;
}

}  // namespace platform
