#include "files/text_conversion.h"

#include <array>
#include <cstring>
#include <vector>

#include "files/code_page_1252.h"
#include "files/iconv_core.h"
#include "files/utf16_codec.h"
#include "messages/utf16_to_utf8.h"
#include "platform/system/per_thread.h"

namespace {

constexpr int kRingSize = 10;

template <typename String>
struct ResultRing {
  std::array<String, kRingSize> slots;
  int index = 0;
  String& Next() {
    index = (index + 1) % kRingSize;
    return slots[size_t(index)];
  }
};

// UTF-8 into the code page; text the converter cannot take stays as it is.
void ToCodePage(std::string_view utf8, int codePage, std::string& out) {
  if (codePage == 1252) {
    Utf8ToCp1252(utf8, out);
  } else if (!ConvertUtf8ToCodePage(uint32_t(codePage), utf8, out)) {
    out.assign(utf8);
  }
}

void FromCodePage(std::string_view text, int codePage, std::string& out) {
  if (codePage == 1252) {
    Cp1252ToUtf8(text, out);
  } else if (!ConvertCodePageToUtf8(uint32_t(codePage), text, out)) {
    out.assign(text);
  }
}

}  // namespace

int LocaleCodePage(const char* localeName) {
  if (!localeName) return 0;
  const char* dot = std::strchr(localeName, '.');
  const char* p = dot ? dot + 1 : localeName;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '+') ++p;
  long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 65535) return 0;
  }
  return int(value);
}

const char16_t* Utf8ToWide(const char* utf8) {
  static platform::PerThread<ResultRing<std::u16string>> rings;
  ResultRing<std::u16string>& ring = rings.Get();
  std::u16string& out = ring.Next();
  out.clear();
  if (utf8) AppendUtf8AsUtf16(utf8, out);
  return out.c_str();
}

const char* WideToUtf8(const char16_t* wide) {
  static platform::PerThread<ResultRing<std::string>> rings;
  ResultRing<std::string>& ring = rings.Get();
  std::string& out = ring.Next();
  if (wide)
    out = Utf16ToUtf8(wide);
  else
    out.clear();
  return out.c_str();
}

const char* WideToCodePage(const char* localeName, const char16_t* wide) {
  static platform::PerThread<ResultRing<std::string>> rings;
  ResultRing<std::string>& ring = rings.Get();
  std::u16string_view text = wide ? std::u16string_view(wide) : std::u16string_view();
  if (text.size() >= 2 && (text[0] == 0xFEFF || text[0] == 0xFFFE)) text.remove_prefix(1);
  std::string& out = ring.Next();
  ToCodePage(Utf16ToUtf8(text), LocaleCodePage(localeName), out);
  return out.c_str();
}

const char* Utf8ToCodePage(const char* utf8, const char* localeName) {
  static platform::PerThread<ResultRing<std::string>> rings;
  ResultRing<std::string>& ring = rings.Get();
  std::string& out = ring.Next();
  ToCodePage(utf8 ? std::string_view(utf8) : std::string_view(), LocaleCodePage(localeName), out);
  return out.c_str();
}

std::string CodePageToUtf8(std::string_view text, const char* localeName) {
  std::string out;
  if (!text.empty()) FromCodePage(text, LocaleCodePage(localeName), out);
  return out;
}

namespace {

// Joined batches stay around this size, so the scratch text stays small whatever the count.
constexpr size_t kBatchBytes = size_t(1) << 20;

// Converts texts[0 .. count) joined by NULs; false (nothing changed) when the result does not split back
// into `count` texts.
bool ConvertJoinedTexts(std::string* texts, size_t count, int codePage) {
  static platform::PerThread<std::string> joinedTexts, convertedTexts;
  std::string& joined = joinedTexts.Get();
  std::string& converted = convertedTexts.Get();
  joined.clear();
  for (size_t i = 0; i < count; ++i) {
    joined += texts[i];
    joined += '\0';
  }
  if (IsAsciiText(joined)) return true;
  FromCodePage(joined, codePage, converted);
  size_t start = 0;
  std::vector<size_t> ends;
  ends.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t end = converted.find('\0', start);
    if (end == std::string::npos) return false;
    ends.push_back(end);
    start = end + 1;
  }
  if (start != converted.size()) return false;
  start = 0;
  for (size_t i = 0; i < count; ++i) {
    texts[i].assign(converted, start, ends[i] - start);
    start = ends[i] + 1;
  }
  return true;
}

}  // namespace

void CodePageTextsToUtf8(std::string* texts, size_t count, const char* localeName) {
  const int codePage = LocaleCodePage(localeName);
  // A NUL byte separates texts only where a code unit is one byte.
  const bool joinable = CodePageUnitSize(uint32_t(codePage)) == 1;
  size_t first = 0;
  while (first < count) {
    size_t last = first, bytes = 0;
    while (last < count && (last == first || bytes + texts[last].size() < kBatchBytes)) bytes += texts[last++].size() + 1;
    if (!joinable || !ConvertJoinedTexts(texts + first, last - first, codePage)) {
      for (size_t i = first; i < last; ++i) texts[i] = CodePageToUtf8(texts[i], localeName);
    }
    first = last;
  }
}

std::string CodePageToUtf8(const char* text, int* byteLength, const char* localeName) {
  std::string out = CodePageToUtf8(text ? std::string_view(text) : std::string_view(), localeName);
  if (byteLength) *byteLength = int(out.size());
  return out;
}

std::string CompiledTextToUtf8(std::string_view text, const char* localeName) {
  constexpr char kSequenceMark = 0x01;
  constexpr unsigned kMaxSequenceLength = 16;
  if (text.find(kSequenceMark) == std::string_view::npos) return CodePageToUtf8(text, localeName);
  std::string out;
  size_t runStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != kSequenceMark) {
      ++i;
      continue;
    }
    out += CodePageToUtf8(text.substr(runStart, i - runStart), localeName);
    // The sequence must lie inside the text: its length byte, and the L + 1 bytes from the mark.
    if (i + 1 >= text.size()) return CodePageToUtf8(text, localeName);
    unsigned length = uint8_t(text[i + 1]);
    if (length >= kMaxSequenceLength || i + length + 1 > text.size()) return CodePageToUtf8(text, localeName);
    size_t sequenceLength = length + 1;
    out.append(text.substr(i, sequenceLength));
    i += sequenceLength;
    runStart = i;
  }
  out += CodePageToUtf8(text.substr(runStart), localeName);
  return out;
}
