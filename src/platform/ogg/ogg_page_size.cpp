#include "platform/ogg/ogg_page_size.h"

#include <algorithm>
#include <cstring>

namespace platform {

size_t OggBodyLength(const uint8_t* table, size_t count) {
  // Eight lacing values a step: pairs of bytes are added in 16-bit lanes, which cannot overflow for at most
  // 255 values of at most 255 each, then the four lanes are added.
  constexpr uint64_t LOW_BYTES = 0x00FF00FF00FF00FFull;
  uint64_t lanes = 0;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, table + i, 8);
    lanes += (word & LOW_BYTES) + (word >> 8 & LOW_BYTES);
  }
  size_t sum = size_t((lanes * 0x0001000100010001ull) >> 48);
  for (; i < count; ++i) sum += table[i];
  return sum;
}

OggPageFit ViewOggPage(const uint8_t* bytes, size_t left, OggPageView* view) {
  if (left == 0) return OggPageFit::CUT;
  if (left < OGG_PAGE_FIXED_HEADER) {
    return std::memcmp(bytes, "OggS", std::min<size_t>(left, 4)) == 0 ? OggPageFit::CUT : OggPageFit::NONE;
  }
  if (std::memcmp(bytes, "OggS", 4) != 0 || bytes[4] != 0) return OggPageFit::NONE;
  const size_t headerBytes = OGG_PAGE_FIXED_HEADER + bytes[26];
  if (left < headerBytes) return OggPageFit::CUT;
  const size_t bodyBytes = OggBodyLength(bytes + OGG_PAGE_FIXED_HEADER, bytes[26]);
  if (left - headerBytes < bodyBytes) return OggPageFit::CUT;
  *view = OggPageView{headerBytes, bodyBytes};
  return OggPageFit::WHOLE;
}

}  // namespace platform
