#include "messages/format_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view FLAG_CHARS = "-+ #0";
constexpr std::string_view CONVERSION_CHARS = "diouxXeEfFgGaAcsp%";
constexpr std::string_view INT64_MODIFIER = "I64";

// PRId64 is the length modifier for int64_t followed by 'd'.
constexpr std::string_view LIBC_INT64_MODIFIER{PRId64, sizeof(PRId64) - 2};

// A width or precision: digits, or '*' for one taken from the arguments.
std::size_t SkipDigits(std::string_view s, std::size_t i) {
  if (i < s.size() && s[i] == '*') return i + 1;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i;
}

// The C library's own length modifiers, longest first.
constexpr std::string_view LENGTH_MODIFIERS[] = {"hh", "ll", "h", "l", "j", "z", "t", "L"};

std::size_t SkipLengthModifier(std::string_view s, std::size_t i) {
  for (std::string_view modifier : LENGTH_MODIFIERS) {
    if (s.substr(i, modifier.size()) == modifier) return i + modifier.size();
  }
  return i;
}

// Parses the conversion starting at the '%' at `begin`; returns false when none is there.
bool ParseConversion(std::string_view format, std::size_t begin, FormatConversion& out) {
  std::size_t i = begin + 1;
  while (i < format.size() && FLAG_CHARS.find(format[i]) != std::string_view::npos) ++i;
  i = SkipDigits(format, i);
  if (i < format.size() && format[i] == '.') i = SkipDigits(format, i + 1);
  out.int64 = format.substr(i, INT64_MODIFIER.size()) == INT64_MODIFIER;
  i = out.int64 ? i + INT64_MODIFIER.size() : SkipLengthModifier(format, i);
  if (i >= format.size() || CONVERSION_CHARS.find(format[i]) == std::string_view::npos) return false;
  if (format[i] == '%' && i != begin + 1) return false;
  if (out.int64 && format[i] != 'd' && format[i] != 'i') return false;
  out.begin = begin;
  out.length = i + 1 - begin;
  out.conversion = format[i];
  return true;
}

}  // namespace

std::vector<FormatConversion> ParseFormat(std::string_view format) {
  std::vector<FormatConversion> conversions;
  for (std::size_t i = format.find('%'); i != std::string_view::npos; i = format.find('%', i)) {
    FormatConversion conversion;
    if (ParseConversion(format, i, conversion)) {
      conversions.push_back(conversion);
      i += conversion.length;
    } else {
      ++i;
    }
  }
  return conversions;
}

std::string ToLibcFormat(std::string_view format) {
  std::string out;
  out.reserve(format.size() + 8);
  // Plain text between conversions: a '%' there starts no conversion, so it is doubled for the C library
  // (which would otherwise read "%n" and the like as conversions).
  auto appendText = [&out](std::string_view text) {
    for (char c : text) {
      if (c == '%') out += '%';
      out += c;
    }
  };
  std::size_t copied = 0;
  for (const FormatConversion& c : ParseFormat(format)) {
    appendText(format.substr(copied, c.begin - copied));
    const std::string_view conversion = format.substr(c.begin, c.length);
    const std::size_t modifier = c.int64 ? conversion.find(INT64_MODIFIER) : std::string_view::npos;
    if (modifier == std::string_view::npos) {
      out.append(conversion);
    } else {
      out.append(conversion.substr(0, modifier));
      out.append(LIBC_INT64_MODIFIER);
      out.append(conversion.substr(modifier + INT64_MODIFIER.size()));
    }
    copied = c.begin + c.length;
  }
  appendText(format.substr(copied));
  return out;
}

std::string FormatTextV(const char* format, va_list args) {
  if (format == nullptr) return {};
  const std::string libcFormat = ToLibcFormat(format);
  va_list measure;
  va_copy(measure, args);
  const int size = std::vsnprintf(nullptr, 0, libcFormat.c_str(), measure);
  va_end(measure);
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  std::vsnprintf(out.data(), out.size() + 1, libcFormat.c_str(), args);
  return out;
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatTextV(format, args);
  va_end(args);
  return out;
}
