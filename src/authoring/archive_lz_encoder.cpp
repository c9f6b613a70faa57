#include "authoring/archive_lz_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace test {

namespace {

constexpr size_t kMinMatch = 4;
constexpr size_t kMaxMatch = 8195;
constexpr size_t kWindow = size_t(1) << 18;
constexpr int kMaxHashBits = 18;
constexpr int kChainDepth = 8;
// A copy this long halves the search at the next position (the lazy look); one of kNiceMatch ends the
// search and is taken at once.
constexpr size_t kGoodMatch = 32;
constexpr size_t kNiceMatch = 128;
// After this many bytes in a row without a copy, positions are searched ever more sparsely (one in 2, 3,
// ... up to one in kMaxStep), so data that does not repeat costs little; a copy found restores every
// position.
constexpr size_t kSkipAfter = 256;
constexpr size_t kMaxStep = 32;

uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint8_t LeastFrequentByte(const uint8_t* p, size_t n) {
  std::array<size_t, 256> counts{};
  for (size_t i = 0; i < n; ++i) ++counts[p[i]];
  return uint8_t(std::min_element(counts.begin(), counts.end()) - counts.begin());
}

int DistanceBytes(uint32_t distance) {
  const uint32_t v = distance - 1;
  return v < 0x100 ? 1 : v < 0x10000 ? 2 : 3;
}

// Bytes of a copy item: escape, code, the length's high bits when it needs them, the distance.
size_t CopyCost(size_t length, uint32_t distance) {
  return 2 + (length - kMinMatch >= 32 ? 1 : 0) + size_t(DistanceBytes(distance));
}

// Bytes a copy saves over the same bytes as literals (escape bytes counted once).
long CopyGain(size_t length, uint32_t distance) { return long(length) - long(CopyCost(length, distance)); }

uint8_t* PutCopy(uint8_t* out, uint8_t escape, uint32_t length, uint32_t distance) {
  const uint32_t l = length - 4;
  const uint32_t v = distance - 1;
  const int distanceBytes = DistanceBytes(distance);
  uint32_t code = ((l & 31) << 3) | (l >= 32 ? 4 : 0) | uint32_t(distanceBytes - 1);
  if (code >= escape) ++code;
  *out++ = escape;
  *out++ = uint8_t(code);
  if (l >= 32) *out++ = uint8_t(l >> 5);
  for (int i = 0; i < distanceBytes; ++i) *out++ = uint8_t(v >> (8 * i));
  return out;
}

// Length of the common run of a and b, at most `limit` bytes (both readable that far).
size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t n = 0;
  while (n + 8 <= limit) {
    const uint64_t diff = Load64(a + n) ^ Load64(b + n);
    if (diff) return n + size_t(__builtin_ctzll(diff) >> 3);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

struct Match {
  size_t length = 0;
  uint32_t distance = 0;
  long gain = 0;  // bytes saved; a match is taken only when it saves some
};

// Hash chains over a window of earlier positions: `head` holds the latest position of each 4-byte hash plus
// one (0: none), `chain` the one before it for each position of the window (a ring).
class MatchFinder {
 public:
  MatchFinder(const uint8_t* data, size_t n) : data_(data), n_(n) {
    size_t ring = 1024;
    while (ring < n && ring < kWindow) ring *= 2;
    hashBits_ = 10;
    while (hashBits_ < kMaxHashBits && (size_t(1) << hashBits_) < ring) ++hashBits_;
    head_.assign(size_t(1) << hashBits_, 0);
    chain_.assign(ring, 0);
    mask_ = ring - 1;
  }

  void Insert(size_t pos) {
    if (pos + kMinMatch > n_) return;
    uint32_t& h = head_[Hash(pos)];
    chain_[pos & mask_] = h;
    h = uint32_t(pos + 1);
  }

  // The copy at `pos` that saves most, searching `depth` earlier positions of the same hash.
  Match Find(size_t pos, int depth) const {
    Match best;
    if (pos + kMinMatch > n_) return best;
    const size_t limit = std::min(kMaxMatch, n_ - pos);
    const uint8_t* here = data_ + pos;
    const uint32_t first = Load32(here);
    for (uint32_t candidate = head_[Hash(pos)]; candidate != 0 && depth-- > 0;) {
      const size_t c = candidate - 1;
      const size_t distance = pos - c;
      if (distance > mask_) break;
      const uint8_t* there = data_ + c;
      if (Load32(there) == first &&
          (best.length < kMinMatch || best.length >= limit || there[best.length] == here[best.length])) {
        const size_t length = 4 + CommonLength(there + 4, here + 4, limit - 4);
        const long gain = CopyGain(length, uint32_t(distance));
        if (gain > best.gain) {
          best = {length, uint32_t(distance), gain};
          if (length >= kNiceMatch || length == limit) break;
        }
      }
      candidate = chain_[c & mask_];
    }
    return best;
  }

 private:
  uint32_t Hash(size_t pos) const { return (Load32(data_ + pos) * 2654435761u) >> (32 - hashBits_); }

  const uint8_t* data_;
  size_t n_;
  int hashBits_;
  size_t mask_;
  std::vector<uint32_t> head_;
  std::vector<uint32_t> chain_;
};

}  // namespace

std::vector<uint8_t> ArchiveLzCopyItem(uint8_t escape, uint32_t length, uint32_t distance) {
  uint8_t bytes[8];
  return std::vector<uint8_t>(bytes, PutCopy(bytes, escape, length, distance));
}

std::vector<uint8_t> ArchiveLzStream(uint32_t decodedSize, uint8_t escape, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  Put32(out, decodedSize);
  Put32(out, uint32_t(body.size() + 9));
  out.push_back(escape);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Lazy matching: a copy found at one position is taken only when the next position holds none that saves
// more; else the byte goes out as a literal and the later copy is weighed in its turn.
std::vector<uint8_t> EncodeArchiveLz(std::string_view text) {
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  const uint8_t escape = LeastFrequentByte(data, n);
  // Literals take at most one byte each plus one per escape byte; copies are taken only when they save.
  std::vector<uint8_t> out(9 + n + n / 256 + 16);
  uint8_t* put = out.data() + 9;
  auto literal = [&](uint8_t b) {
    *put++ = b;
    if (b == escape) *put++ = escape;
  };
  MatchFinder finder(data, n);
  size_t misses = 0;  // bytes since the last copy
  bool held = false;  // the byte at pos - 1 is not out yet; `pending` is the copy that starts there
  Match pending;
  size_t pos = 0;
  while (pos < n) {
    const size_t step = std::min(kMaxStep, 1 + misses / kSkipAfter);
    if (step > 1 && !(held && pending.gain > 0)) {
      // Bytes passed over go out as literals, unsearched and not remembered.
      if (held) literal(data[pos - 1]);
      held = false;
      const size_t end = std::min(n, pos + step - 1);
      for (; pos < end; ++pos) literal(data[pos]);
      misses += step - 1;
      if (pos == n) break;
    }
    const Match here = finder.Find(pos, held && pending.length >= kGoodMatch ? kChainDepth / 2 : kChainDepth);
    finder.Insert(pos);
    size_t copyStart = pos;
    Match copy;
    if (held && pending.gain > 0 && pending.gain >= here.gain) {
      copyStart = pos - 1;
      copy = pending;
    } else {
      if (held) literal(data[pos - 1]);
      if (here.length >= kNiceMatch) copy = here;
    }
    held = false;
    if (copy.gain > 0) {
      misses = 0;
      put = PutCopy(put, escape, uint32_t(copy.length), copy.distance);
      const size_t end = copyStart + copy.length;
      for (size_t p = pos + 1; p < end; ++p) finder.Insert(p);
      pos = end;
      continue;
    }
    held = true;
    pending = here;
    if (here.gain <= 0) ++misses;
    ++pos;
  }
  if (held) literal(data[n - 1]);
  const size_t size = size_t(put - out.data());
  out.resize(size);
  for (int i = 0; i < 4; ++i) {
    out[size_t(i)] = uint8_t(n >> (8 * i));
    out[size_t(4 + i)] = uint8_t(size >> (8 * i));
  }
  out[8] = escape;
  return out;
}

}  // namespace test
