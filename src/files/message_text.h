#pragma once
// Built-in message texts of the file routines and printf-style filling of them.

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "files/utf16_codec.h"

// The message text of a key in UTF-8.
inline std::string FilesText(std::u16string_view key) { return Utf16ToUtf8(key); }

namespace files_internal {
inline const char* FormatArg(const std::string& s) { return s.c_str(); }
inline const char* FormatArg(const char* s) { return s; }
template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<T>>>
T FormatArg(T v) {
  return v;
}
}  // namespace files_internal

// Fills a printf-style message ("%s" with text, "%d" with int).
template <typename... Args>
std::string FormatMessageText(const std::string& format, const Args&... args) {
  int size = std::snprintf(nullptr, 0, format.c_str(), files_internal::FormatArg(args)...);
  if (size <= 0) return size == 0 ? std::string() : format;
  std::string out(size_t(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), files_internal::FormatArg(args)...);
  out.resize(size_t(size));
  return out;
}
