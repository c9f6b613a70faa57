#include "text/byte_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZERE_BYTE_SCAN_AVX2 1
#endif

namespace {

bool IsPlainAscii(char c) { return uint8_t(c) < 0x80 && c != '\x01' && c != '\r' && c != '<' && c != '\\'; }

#if defined(__SSE2__)
constexpr size_t kBlock = 16;

__m128i LoadBlock(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// One bit per byte of the block that is `c`.
__m128i Equal(__m128i block, char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); }

size_t FirstBit(int mask) { return size_t(__builtin_ctz(unsigned(mask))); }

// Bytes of a 16-byte block that end a plain ASCII run: 0x01, CR, '<', '\' and the non-ASCII ones (high bit).
__m128i RunEnds(__m128i block) {
  const __m128i codes = _mm_or_si128(_mm_or_si128(Equal(block, '\x01'), Equal(block, '\r')),
                                     _mm_or_si128(Equal(block, '<'), Equal(block, '\\')));
  return _mm_or_si128(codes, block);
}

// A quicker test that marks every byte RunEnds marks and a few more (the other bytes below 0x0E, 0x1C and
// '|'), in half the instructions: bytes below 0x0E or from 0x80 (negative) by one compare, '<' and '\'
// (0x3C, 0x5C) by one more, as both become 0x7C with bits 0x60 set.
__m128i MaybeRunEnds(__m128i block) {
  const __m128i low = _mm_cmplt_epi8(block, _mm_set1_epi8(0x0E));
  const __m128i tag = _mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(0x60)), _mm_set1_epi8(0x7C));
  return _mm_or_si128(low, tag);
}

void StoreBlock(char* p, __m128i block) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), block); }

// One bit per byte of the 64 from `p` that `marks` marks.
template <typename Marks>
uint64_t Bits64(const char* p, Marks marks) {
  uint64_t bits = 0;
  for (size_t k = 0; k < 4; ++k) {
    bits |= uint64_t(uint32_t(_mm_movemask_epi8(marks(LoadBlock(p + 16 * k))))) << (16 * k);
  }
  return bits;
}

// Whether any of the four blocks from `p` has a byte that `ends` marks: one test for 64 bytes.
template <typename Ends>
bool AnyIn64(const char* p, Ends ends) {
  const __m128i a = _mm_or_si128(ends(LoadBlock(p)), ends(LoadBlock(p + 16)));
  const __m128i b = _mm_or_si128(ends(LoadBlock(p + 32)), ends(LoadBlock(p + 48)));
  return _mm_movemask_epi8(_mm_or_si128(a, b)) != 0;
}
#endif

#if defined(ZERE_BYTE_SCAN_AVX2)
// The quick test of MaybeRunEnds on 32 bytes, where the processor has AVX2 (chosen when the program runs):
// plain text is then copied and tested in half the instructions.
bool HasAvx2() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));  // safe before main too
  return has;
}

[[gnu::target("avx2")]] __m256i MaybeRunEnds32(__m256i block) {
  const __m256i low = _mm256_cmpgt_epi8(_mm256_set1_epi8(0x0E), block);
  const __m256i tag =
      _mm256_cmpeq_epi8(_mm256_or_si256(block, _mm256_set1_epi8(0x60)), _mm256_set1_epi8(0x7C));
  return _mm256_or_si256(low, tag);
}

// The length of the run of whole 64-byte blocks from the start that the quick test passes, each copied to
// `to` first when it is given.
[[gnu::target("avx2")]] size_t QuietBlocksAvx2(std::string_view from, char* to) {
  const char* p = from.data();
  size_t i = 0;
  for (; i + 64 <= from.size(); i += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
    if (to) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), a);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 32), b);
    }
    if (!_mm256_testz_si256(_mm256_or_si256(MaybeRunEnds32(a), MaybeRunEnds32(b)), _mm256_set1_epi8(-1)))
      break;
  }
  return i;
}
#endif

// Where the walks below start: past the whole 64-byte blocks that AVX2 found plain (copied when `to` is
// given), or 0.
size_t QuietStart(std::string_view from, char* to) {
#if defined(ZERE_BYTE_SCAN_AVX2)
  if (HasAvx2()) return QuietBlocksAvx2(from, to);
#endif
  (void)from, (void)to;
  return 0;
}

}  // namespace

size_t PlainAsciiRun(std::string_view text) {
  size_t i = QuietStart(text, nullptr);
#if defined(__SSE2__)
  // 64 bytes at a time by the quick test; where it marks a byte, the exact one on each 16 of them.
  const auto maybe = [](__m128i block) { return MaybeRunEnds(block); };
  for (; i + 4 * kBlock <= text.size(); i += 4 * kBlock) {
    if (!AnyIn64(text.data() + i, maybe)) continue;
    for (size_t k = 0; k < 4 * kBlock; k += kBlock) {
      if (const int mask = _mm_movemask_epi8(RunEnds(LoadBlock(text.data() + i + k)))) {
        return i + k + FirstBit(mask);
      }
    }
  }
  for (; i + kBlock <= text.size(); i += kBlock) {
    if (const int mask = _mm_movemask_epi8(RunEnds(LoadBlock(text.data() + i)))) return i + FirstBit(mask);
  }
#endif
  while (i < text.size() && IsPlainAscii(text[i])) ++i;
  return i;
}

size_t CopyPlainAsciiRun(std::string_view from, char* to) {
  size_t i = QuietStart(from, to);
#if defined(__SSE2__)
  // 64 bytes copied and tested at a time by the quick test; where it marks a byte, by the exact one. The
  // block that ends the run is copied again below with the rest.
  const char* p = from.data();
  for (; i + 4 * kBlock <= from.size(); i += 4 * kBlock) {
    const __m128i a = LoadBlock(p + i), b = LoadBlock(p + i + 16), c = LoadBlock(p + i + 32);
    const __m128i d = LoadBlock(p + i + 48);
    StoreBlock(to + i, a), StoreBlock(to + i + 16, b), StoreBlock(to + i + 32, c), StoreBlock(to + i + 48, d);
    const __m128i maybe = _mm_or_si128(_mm_or_si128(MaybeRunEnds(a), MaybeRunEnds(b)),
                                       _mm_or_si128(MaybeRunEnds(c), MaybeRunEnds(d)));
    if (_mm_movemask_epi8(maybe) == 0) continue;
    const __m128i ends =
        _mm_or_si128(_mm_or_si128(RunEnds(a), RunEnds(b)), _mm_or_si128(RunEnds(c), RunEnds(d)));
    if (_mm_movemask_epi8(ends) != 0) break;
  }
#endif
  const size_t run = i + PlainAsciiRun(from.substr(i));
  if (from.size() > i) std::memcpy(to + i, from.data() + i, from.size() - i);
  return run;
}

size_t CopyReplacingByteUntil(std::string_view from, char* to, char a, char b, char stop) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i with = _mm_set1_epi8(b);
  const auto copy = [&](size_t at) {
    const __m128i block = LoadBlock(from.data() + at), is = Equal(block, a);
    StoreBlock(to + at, _mm_or_si128(_mm_and_si128(is, with), _mm_andnot_si128(is, block)));
    return Equal(block, stop);
  };
  // 64 bytes at a time; the stop's place is looked for only in the 64 that hold it.
  for (; i + 4 * kBlock <= from.size(); i += 4 * kBlock) {
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(copy(i), copy(i + 16)), _mm_or_si128(copy(i + 32), copy(i + 48)));
    if (_mm_movemask_epi8(stops) != 0) break;
  }
  for (; i + kBlock <= from.size(); i += kBlock) {
    if (const int stops = _mm_movemask_epi8(copy(i))) return i + FirstBit(stops);
  }
#endif
  for (; i < from.size() && from[i] != stop; ++i) to[i] = from[i] == a ? b : from[i];
  return i;
}

size_t FindEitherByte(std::string_view text, size_t from, char a, char b) {
  size_t i = std::min(from, text.size());
#if defined(__SSE2__)
  const auto either = [a, b](__m128i block) { return _mm_or_si128(Equal(block, a), Equal(block, b)); };
  while (i + 4 * kBlock <= text.size() && !AnyIn64(text.data() + i, either)) i += 4 * kBlock;
  for (; i + kBlock <= text.size(); i += kBlock) {
    if (const int mask = _mm_movemask_epi8(either(LoadBlock(text.data() + i)))) return i + FirstBit(mask);
  }
#endif
  while (i < text.size() && text[i] != a && text[i] != b) ++i;
  return i;
}

bool TestedBits::Ahead(size_t& from) {
  constexpr size_t kSpan = 64;
  if (!tested || from < base || from - base >= kSpan) return false;
  if (const uint64_t ahead = found >> (from - base)) {
    from += size_t(__builtin_ctzll(ahead));
    return true;
  }
  from = base + kSpan;
  return false;
}

size_t EitherByteScanner::Next(size_t from) {
  if (bits_.Ahead(from)) return from;
#if defined(__SSE2__)
  const char a = a_, b = b_;
  const auto either = [a, b](__m128i block) { return _mm_or_si128(Equal(block, a), Equal(block, b)); };
  for (; from + 4 * kBlock <= text_.size(); from += 4 * kBlock) {
    if (const uint64_t found = Bits64(text_.data() + from, either)) {
      bits_ = {true, from, found};
      return from + size_t(__builtin_ctzll(found));
    }
  }
#endif
  return FindEitherByte(text_, from, a_, b_);
}

uint64_t BytePairBits(const char* p, char first, char last, size_t distance) {
#if defined(__SSE2__)
  const auto isFirst = [first](__m128i block) { return Equal(block, first); };
  const auto isLast = [last](__m128i block) { return Equal(block, last); };
  return Bits64(p, isFirst) & Bits64(p + distance, isLast);
#else
  uint64_t bits = 0;
  for (size_t k = 0; k < 64; ++k) bits |= uint64_t(p[k] == first && p[k + distance] == last) << k;
  return bits;
#endif
}

// One bit for each of the 64 places from `p` where byte `c` stands.
uint64_t ByteBits(const char* p, char c) {
#if defined(__SSE2__)
  return Bits64(p, [c](__m128i block) { return Equal(block, c); });
#else
  uint64_t bits = 0;
  for (size_t k = 0; k < 64; ++k) bits |= uint64_t(p[k] == c) << k;
  return bits;
#endif
}

size_t BytePairScanner::Next(size_t from) {
  if (bits_.Ahead(from)) return from;
  const size_t d = distance_;
  // The blocks tested by `bitsAt`, chosen once, so that the walk of a pattern alone pays no test of `alone_`.
  const auto blocks = [&](auto bitsAt) {
    for (; from + d + 64 <= text_.size(); from += 64) {
      if (const uint64_t found = bitsAt(text_.data() + from)) {
        bits_ = {true, from, found};
        return true;
      }
    }
    return false;
  };
  const char first = first_, last = last_;
  const bool found =
      alone_ ? blocks([first, last, d, alone = *alone_](const char* p) {
        return BytePairBits(p, first, last, d) | ByteBits(p, alone);
      })
             : blocks([first, last, d](const char* p) { return BytePairBits(p, first, last, d); });
  if (found) return from + size_t(__builtin_ctzll(bits_.found));
  for (; from + d < text_.size(); ++from) {
    if ((text_[from] == first_ && text_[from + d] == last_) || (alone_ && text_[from] == *alone_))
      return from;
  }
  return text_.size();
}
