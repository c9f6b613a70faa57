/*
 * Reads leading numbers from a plain view or, byte by byte with -1 as the end, from a token text.
 */
#include "text/text_number.h"

#include "files/leading_number.h"
#include "text/token_text.h"

int32_t ParseTextNumber(std::string_view text) { return LeadingNumber(text, BLANKS_SPACES); }

int32_t ParseTextNumber(const TokenText& text, size_t from) {
  return LeadingNumberAt(
      [&text, from](size_t i) { return from + i < text.Size() ? int(uint8_t(text.At(from + i))) : -1; },
      BLANKS_SPACES);
}
