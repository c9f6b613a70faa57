/*
 * Converts game texts to UTF-8, taking the code page from the current locale name.
 */
#include <string>
#include <string_view>

#include "data/data_reader.h"
#include "files/text_conversion.h"
#include "messages/locale_names.h"

std::string GameTextToUtf8(const char* text, size_t length) {
  return CodePageToUtf8(std::string_view(text, length), CurrentLocaleName());
}
