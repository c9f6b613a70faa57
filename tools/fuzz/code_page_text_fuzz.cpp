// The code-page conversion of text files that a game reads: the first byte picks the game's character set and
// whether its data is UTF-8 (reader_fuzz_inputs.h), the rest is the file's bytes. The text goes through the
// string command's reading path (code page or UTF-8 by validity), the converters of saved and compiled
// texts, and back into the code page as the text-file writer sends it.

#include <cstdint>
#include <string>

#include "files/text_conversion.h"
#include "files/text_utils.h"
#include "fuzz_quiet.h"
#include "messages/locale_names.h"
#include "reader_fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::RunQuietly([&] {
    gCharsetIndex = data[0] & 0x0F;
    const char* locale = CurrentLocaleName();
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));  // read up to a 0
    const bool codePage = (data[0] & fuzz::kCodePageGame) || !IsValidUtf8(text.c_str());
    const std::string utf8 = codePage ? CodePageToUtf8(text, locale) : text;
    int length = 0;
    CodePageToUtf8(text.c_str(), &length, locale);
    CompiledTextToUtf8(text, locale);
    std::string texts[2] = {text, utf8};
    CodePageTextsToUtf8(texts, 2, locale);
    Utf8ToCodePage(utf8.c_str(), locale);
    Utf8ToWide(utf8.c_str());
  });
  return 0;
}
