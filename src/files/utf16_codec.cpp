#include "files/utf16_codec.h"

#include "platform/text/utf8.h"

void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out) {
  out.reserve(out.size() + utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    int bytes = 0;
    char32_t cp = platform::DecodeUtf8(utf8.data() + i, utf8.size() - i, &bytes);
    i += size_t(bytes);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  AppendUtf8AsUtf16(utf8, out);
  return out;
}
