#include "text/byte_scan.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsPlainAscii(char c) { return uint8_t(c) < 0x80 && c != '\x01' && c != '\r' && c != '<' && c != '\\'; }

#if defined(__SSE2__)
constexpr size_t kBlock = 16;

__m128i LoadBlock(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// One bit per byte of the block that is `c`.
__m128i Equal(__m128i block, char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); }

size_t FirstBit(int mask) { return size_t(__builtin_ctz(unsigned(mask))); }
#endif

}  // namespace

size_t PlainAsciiRun(std::string_view text) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + kBlock <= text.size(); i += kBlock) {
    const __m128i block = LoadBlock(text.data() + i);
    const __m128i codes = _mm_or_si128(_mm_or_si128(Equal(block, '\x01'), Equal(block, '\r')),
                                       _mm_or_si128(Equal(block, '<'), Equal(block, '\\')));
    // The high bit of each byte of the block marks a non-ASCII byte as well.
    if (const int mask = _mm_movemask_epi8(_mm_or_si128(codes, block))) return i + FirstBit(mask);
  }
#endif
  while (i < text.size() && IsPlainAscii(text[i])) ++i;
  return i;
}

size_t FindEitherByte(std::string_view text, size_t from, char a, char b) {
  size_t i = std::min(from, text.size());
#if defined(__SSE2__)
  for (; i + kBlock <= text.size(); i += kBlock) {
    const __m128i block = LoadBlock(text.data() + i);
    if (const int mask = _mm_movemask_epi8(_mm_or_si128(Equal(block, a), Equal(block, b))))
      return i + FirstBit(mask);
  }
#endif
  while (i < text.size() && text[i] != a && text[i] != b) ++i;
  return i;
}
