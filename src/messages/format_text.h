#pragma once
// printf-style formatting of catalogue texts. Their formats may use "%I64d" for a signed 64-bit integer
// (pass an int64_t); it is mapped to the C library's own 64-bit conversion here.

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

// One conversion of a printf-style format: its place in the format and its conversion letter.
struct FormatConversion {
  std::size_t begin = 0;   // offset of the '%'
  std::size_t length = 0;  // up to and including the conversion letter
  char conversion = 0;     // 'd', 'i', 's', 'f' ... ('%' for a literal percent sign)
  bool int64 = false;      // the "I64" length modifier
};

// The conversions of `format`, in order. A '%' that starts no valid conversion is plain text.
std::vector<FormatConversion> ParseFormat(std::string_view format);

// `format` with every "%...I64d" turned into the C library's conversion for int64_t and every '%' that starts
// no conversion doubled, so that the C library prints it as text.
std::string ToLibcFormat(std::string_view format);

// Formats like snprintf after ToLibcFormat. A null format gives an empty text.
std::string FormatText(const char* format, ...);
std::string FormatTextV(const char* format, va_list args);
