#include "authoring/archive_lz_encoder.h"

#include <algorithm>
#include <array>

namespace test {

namespace {

constexpr size_t kMinMatch = 4;
constexpr size_t kMaxMatch = 8195;
constexpr size_t kWindow = size_t(1) << 20;
constexpr int kHashBits = 16;
constexpr int kChainDepth = 16;

uint32_t Hash4(const uint8_t* p) {
  uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return (v * 2654435761u) >> (32 - kHashBits);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint8_t LeastFrequentByte(const uint8_t* p, size_t n) {
  std::array<size_t, 256> counts{};
  for (size_t i = 0; i < n; ++i) ++counts[p[i]];
  return uint8_t(std::min_element(counts.begin(), counts.end()) - counts.begin());
}

void AppendCopy(std::vector<uint8_t>& out, uint8_t escape, uint32_t length, uint32_t distance) {
  const uint32_t l = length - 4;
  const uint32_t v = distance - 1;
  const int distanceBytes = v < 0x100 ? 1 : v < 0x10000 ? 2 : 3;
  uint32_t code = ((l & 31) << 3) | (l >= 32 ? 4 : 0) | uint32_t(distanceBytes - 1);
  if (code >= escape) ++code;
  out.push_back(escape);
  out.push_back(uint8_t(code));
  if (l >= 32) out.push_back(uint8_t(l >> 5));
  for (int i = 0; i < distanceBytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> ArchiveLzCopyItem(uint8_t escape, uint32_t length, uint32_t distance) {
  std::vector<uint8_t> out;
  AppendCopy(out, escape, length, distance);
  return out;
}

std::vector<uint8_t> ArchiveLzStream(uint32_t decodedSize, uint8_t escape, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  Put32(out, decodedSize);
  Put32(out, uint32_t(body.size() + 9));
  out.push_back(escape);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> EncodeArchiveLz(std::string_view text) {
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  const uint8_t escape = LeastFrequentByte(data, n);
  std::vector<uint8_t> body;
  body.reserve(n + n / 64 + 16);
  std::vector<int32_t> head(size_t(1) << kHashBits, -1);
  // Earlier positions of the same hash, kept for the window only (a ring indexed by position).
  size_t ring = 1024;
  while (ring < n && ring < kWindow) ring *= 2;
  const size_t mask = ring - 1;
  std::vector<int64_t> chain(ring, -1);
  auto insert = [&](size_t pos) {
    if (pos + kMinMatch > n) return;
    uint32_t h = Hash4(data + pos);
    chain[pos & mask] = head[h];
    head[h] = int32_t(pos);
  };
  size_t pos = 0;
  while (pos < n) {
    size_t bestLength = 0, bestDistance = 0;
    if (pos + kMinMatch <= n) {
      int64_t candidate = head[Hash4(data + pos)];
      const size_t limit = std::min(kMaxMatch, n - pos);
      for (int depth = 0; candidate >= 0 && depth < kChainDepth; ++depth) {
        const size_t c = size_t(candidate);
        if (pos - c >= ring) break;
        size_t length = 0;
        while (length < limit && data[c + length] == data[pos + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = pos - c;
          if (length == limit) break;
        }
        candidate = chain[c & mask];
      }
    }
    if (bestLength >= kMinMatch) {
      AppendCopy(body, escape, uint32_t(bestLength), uint32_t(bestDistance));
      for (size_t i = 0; i < bestLength; ++i) insert(pos + i);
      pos += bestLength;
      continue;
    }
    body.push_back(data[pos]);
    if (data[pos] == escape) body.push_back(escape);
    insert(pos);
    ++pos;
  }
  return ArchiveLzStream(uint32_t(n), escape, body);
}

}  // namespace test
