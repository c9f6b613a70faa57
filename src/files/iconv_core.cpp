#include "files/iconv_core.h"

#include <errno.h>
#include <iconv.h>

#include <memory>
#include <vector>

#include "platform/system/per_thread.h"
#include "platform/text/code_page.h"
#include "platform/text/utf8.h"

namespace {

const iconv_t kBadDescriptor = reinterpret_cast<iconv_t>(-1);

// Bytes per code unit of a charset that is not ASCII-compatible; 1 for the others.
size_t UnitSize(std::string_view charset) {
  if (charset.find("UTF-16") != std::string_view::npos || charset.find("UCS-2") != std::string_view::npos) {
    return 2;
  }
  if (charset.find("UTF-32") != std::string_view::npos || charset.find("UCS-4") != std::string_view::npos) {
    return 4;
  }
  return 1;
}

bool IsUtf8Name(std::string_view charset) { return charset == "UTF-8"; }

// The bytes of the UTF-8 character at `p` that the converter refused: a whole character the target lacks,
// or the start of a malformed sequence as the decoder steps over it.
size_t Utf8Skip(const char* p, size_t left) {
  int bytes = 0;
  platform::DecodeUtf8(p, left, &bytes);
  return size_t(bytes);
}

struct Converter {
  std::string from, to;
  iconv_t cd = kBadDescriptor;
  std::string replacement;  // U+FFFD in the target charset, or '?' where the target lacks it
};

int RunIconv(Converter& c, std::string_view in, std::string& out, ConvertPolicy policy);

// The per-thread cache of open descriptors, closed when the thread ends.
class ConverterCache {
 public:
  ~ConverterCache() {
    for (auto& c : converters_) iconv_close(c->cd);
  }

  Converter* Get(const char* from, const char* to) {
    for (auto& c : converters_) {
      if (c->from == from && c->to == to) return c.get();
    }
    iconv_t cd = iconv_open(to, from);
    if (cd == kBadDescriptor) return nullptr;
    auto c = std::make_unique<Converter>();
    c->from = from;
    c->to = to;
    c->cd = cd;
    converters_.push_back(std::move(c));
    Converter* made = converters_.back().get();
    made->replacement = ReplacementFor(to);
    return made;
  }

 private:
  std::string ReplacementFor(const char* to) {
    std::string r;
    for (const char* candidate : {"\xEF\xBF\xBD", "?"}) {
      Converter* c = Get("UTF-8", to);
      if (c && RunIconv(*c, candidate, r, ConvertPolicy::kStrict) == 1) return r;
    }
    return "?";
  }

  std::vector<std::unique_ptr<Converter>> converters_;
};

// This thread's converters.
ConverterCache& Converters() {
  static platform::PerThread<ConverterCache> converters;
  return converters.Get();
}

int RunIconv(Converter& c, std::string_view in, std::string& out, ConvertPolicy policy) {
  out.clear();
  iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
  const size_t unit = UnitSize(c.from);
  const bool fromUtf8 = IsUtf8Name(c.from);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  // The result is built in a per-thread buffer and copied out at its own length, so a short text stays in
  // the string's own small buffer instead of keeping a heap block twice its size.
  static platform::PerThread<std::string> buffers;
  std::string& buffer = buffers.Get();
  buffer.assign(in.size() * 2 + 16, '\0');
  size_t written = 0;
  while (srcLeft > 0) {
    char* dst = buffer.data() + written;
    size_t dstLeft = buffer.size() - written;
    size_t r = iconv(c.cd, &src, &srcLeft, &dst, &dstLeft);
    written = buffer.size() - dstLeft;
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if ((errno != EILSEQ && errno != EINVAL) || policy == ConvertPolicy::kStrict) return 0;
    // Skip the offending character and put the replacement in its place.
    size_t skip = fromUtf8 ? Utf8Skip(src, srcLeft) : unit;
    if (errno == EINVAL || skip > srcLeft) skip = srcLeft;
    src += skip;
    srcLeft -= skip;
    if (buffer.size() - written < c.replacement.size())
      buffer.resize(buffer.size() * 2 + c.replacement.size());
    buffer.replace(written, c.replacement.size(), c.replacement);
    written += c.replacement.size();
  }
  // Flush any shift state.
  for (;;) {
    char* dst = buffer.data() + written;
    size_t dstLeft = buffer.size() - written;
    size_t r = iconv(c.cd, nullptr, nullptr, &dst, &dstLeft);
    written = buffer.size() - dstLeft;
    if (r != static_cast<size_t>(-1)) break;
    if (errno != E2BIG) return 0;
    buffer.resize(buffer.size() * 2);
  }
  out.assign(buffer.data(), written);
  return 1;
}

}  // namespace

std::string CodePageCharset(uint32_t codePage) {
  switch (codePage) {
    case 0:
    case platform::CODE_PAGE_UTF8:
      return "UTF-8";
    case 1200:
      return "UTF-16LE";
    case 1201:
      return "UTF-16BE";
    case 32764:
      return "ISO-8859-1";
    case 32766:
      return "UTF-32LE";
    case 32767:
      return "UTF-32BE";
    default:
      return "CP" + std::to_string(codePage);
  }
}

size_t CodePageUnitSize(uint32_t codePage) { return UnitSize(CodePageCharset(codePage)); }

bool IsAsciiText(std::string_view text) {
  for (unsigned char ch : text) {
    if (ch >= 0x80) return false;
  }
  return true;
}

int ConvertCharset(const char* from, const char* to, std::string_view in, std::string& out,
                   ConvertPolicy policy) {
  if (UnitSize(from) == 1 && UnitSize(to) == 1 && IsAsciiText(in)) {
    // Every code page this runtime uses keeps ASCII as it is; only the charsets must exist.
    if (!Converters().Get(from, to)) return 0;
    out.assign(in);
    return 1;
  }
  Converter* c = Converters().Get(from, to);
  if (!c) return 0;
  return RunIconv(*c, in, out, policy);
}

int ConvertCodePageToUtf8(uint32_t codePage, std::string_view in, std::string& out, ConvertPolicy policy) {
  return ConvertCharset(CodePageCharset(codePage).c_str(), "UTF-8", in, out, policy);
}

int ConvertUtf8ToCodePage(uint32_t codePage, std::string_view in, std::string& out, ConvertPolicy policy) {
  return ConvertCharset("UTF-8", CodePageCharset(codePage).c_str(), in, out, policy);
}
