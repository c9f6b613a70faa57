#pragma once
// Conversion between UTF-8 and the Windows code pages (932, 936, 949, 950, 1252 ...) through glibc iconv.
// Descriptors are cached per thread; pure ASCII input into or out of an ASCII-compatible code page is copied
// without iconv.

#include <cstdint>
#include <string>
#include <string_view>

// The iconv charset name of a Windows code page: 932 -> "CP932" (never "SHIFT_JIS"), 0 and 65001 -> "UTF-8",
// 1200 -> "UTF-16LE", 1201 -> "UTF-16BE", 32764 (single-byte text) -> "ISO-8859-1", 32766 -> "UTF-32LE",
// 32767 -> "UTF-32BE"; any other n -> "CP<n>".
std::string CodePageCharset(uint32_t codePage);
// Bytes per code unit of the code page's charset: 2 or 4 for UTF-16 and UTF-32, else 1.
size_t CodePageUnitSize(uint32_t codePage);

// True when every byte is below 0x80.
bool IsAsciiText(std::string_view text);

// How a conversion treats bytes it cannot convert.
enum class ConvertPolicy {
  kReplace,  // malformed input becomes U+FFFD (into Unicode) or '?' (into a code page); never fails
  kStrict,   // the conversion fails on the first byte it cannot convert
};

// Converts `in` from charset `from` to charset `to` (iconv names) into `out`, which is replaced.
// Returns 1 on success, 0 when a charset is unknown or, with kStrict, when the input cannot be converted.
int ConvertCharset(const char* from, const char* to, std::string_view in, std::string& out,
                   ConvertPolicy policy = ConvertPolicy::kReplace);

// Text in Windows code page `codePage` to UTF-8, and back. Same results as ConvertCharset.
int ConvertCodePageToUtf8(uint32_t codePage, std::string_view in, std::string& out,
                          ConvertPolicy policy = ConvertPolicy::kReplace);
int ConvertUtf8ToCodePage(uint32_t codePage, std::string_view in, std::string& out,
                          ConvertPolicy policy = ConvertPolicy::kReplace);
