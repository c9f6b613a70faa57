#include "files/huffman_decode.h"

#include <endian.h>

#include <array>
#include <cstddef>
#include <cstring>

#include "files/huffman_code.h"

namespace {

// Reads the head's bit string, most significant bit first; `ok` drops to false when it runs out.
class HeadReader {
 public:
  HeadReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Bits(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (pos_ >= size_ * 8) {
        ok_ = false;
        return 0;
      }
      v = (v << 1) | ((data_[pos_ / 8] >> (7 - pos_ % 8)) & 1);
      ++pos_;
    }
    return v;
  }
  bool ok() const { return ok_; }
  size_t BytesUsed() const { return (pos_ + 7) / 8; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

bool ReadHead(HeadReader& head, uint64_t& decodedSize,
              std::array<uint16_t, ARCHIVE_HUFFMAN_LEAVES>& weights) {
  decodedSize = head.Bits(int(head.Bits(6)) + 1);
  head.Bits(int(head.Bits(6)) + 1);
  uint16_t previous = 0;
  for (int i = 0; i < ARCHIVE_HUFFMAN_LEAVES; ++i) {
    int k = int(head.Bits(3));
    bool minus = head.Bits(1) != 0;
    uint16_t v = uint16_t(head.Bits((k + 1) * 2));
    weights[i] = i == 0 ? v : uint16_t(minus ? previous - v : previous + v);
    previous = weights[i];
  }
  return head.ok();
}

using CodeReader = ArchiveHuffmanBits;

// At least 56 real bits; needs 8 readable bytes at `in`.
[[gnu::always_inline]] inline void RefillFast(CodeReader& r) {
  uint64_t word;
  std::memcpy(&word, r.in, 8);
  r.bits |= le64toh(word) << r.count;
  r.in += (63 - r.count) >> 3;
  r.count |= 56;
}

void Refill(CodeReader& r) {
  if (r.end - r.in >= 8) {
    RefillFast(r);
    return;
  }
  while (r.count <= 56 && r.in < r.end) {
    r.bits |= uint64_t(*r.in++) << r.count;
    r.count += 8;
  }
}

[[gnu::always_inline]] inline void Drop(CodeReader& r, int n) {
  r.bits >>= n;
  r.count -= n;
}

// Finishes a code from `node` bit by bit; false when the data runs out first.
bool WalkCode(const ArchiveHuffmanTree& tree, int node, CodeReader& r, uint8_t& out) {
  while (node >= ARCHIVE_HUFFMAN_LEAVES) {
    if (r.count == 0) {
      Refill(r);
      if (r.count == 0) return false;
    }
    node = (r.bits & 1) ? tree.child1[size_t(node)] : tree.child0[size_t(node)];
    Drop(r, 1);
  }
  out = uint8_t(node);
  return true;
}

// Decodes while 8 input bytes are left before `stop` and the output has room: each refill gives 56 bits,
// enough for 56 / kBits table steps, and each step stores 4 bytes of which it keeps the 0 to 3 that it
// decoded. Returns the new output position, or -1 when a long code runs out of data.
template <int kBits>
int64_t DecodeFast(const ArchiveHuffmanTree& tree, const ArchiveHuffmanTable& table, CodeReader& r,
                   uint8_t* out, uint64_t i, uint64_t size) {
  constexpr uint64_t kMask = (1u << kBits) - 1;
  constexpr int kSteps = 56 / kBits;
  constexpr uint64_t kRoom = 3 * kSteps + 1;
  while (r.stop - r.in >= 8 && size - i >= kRoom) {
    RefillFast(r);
    for (int step = 0; step < kSteps; ++step) {
      const uint32_t e = table.entries[r.bits & kMask];
      std::memcpy(out + i, &e, 4);
      Drop(r, HuffmanEntryBits(e));
      i += uint64_t(HuffmanEntryCount(e));
      if (HuffmanEntryCount(e) == 0) {  // a code longer than the table
        if (!WalkCode(tree, int(e & 0xFFFF), r, out[i])) return -1;
        ++i;
        break;
      }
    }
  }
  return int64_t(i);
}

// Wider tables decode more codes per step but cost more to build, which short data does not repay.
int TableBitsFor(uint64_t decodedSize) {
  if (decodedSize >= (64u << 10)) return 12;
  if (decodedSize >= (16u << 10)) return 11;
  return 10;
}

}  // namespace

uint64_t MaxArchiveHuffmanDecodedSize(uint64_t size) { return size > UINT64_MAX / 8 ? UINT64_MAX : size * 8; }

int64_t ArchiveHuffmanDecoder::Start(const uint8_t* stream, size_t available, uint64_t streamSize) {
  HeadReader head(stream, available);
  std::array<uint16_t, ARCHIVE_HUFFMAN_LEAVES> weights{};
  if (!ReadHead(head, decodedSize_, weights)) return -1;
  if (decodedSize_ > MaxArchiveHuffmanDecodedSize(streamSize - head.BytesUsed())) return -1;
  BuildArchiveHuffmanTree(weights, tree_);
  BuildArchiveHuffmanTable(tree_, TableBitsFor(decodedSize_), table_);
  reader_ = CodeReader{};
  return int64_t(head.BytesUsed());
}

void ArchiveHuffmanDecoder::SetInput(const uint8_t* in, const uint8_t* end, bool last) {
  reader_.in = in;
  reader_.end = end;
  last_ = last;
  // Short of the end, the fast loop leaves enough bytes at hand to finish the longest code.
  const ptrdiff_t atHand = end - in, wanted = ptrdiff_t(ARCHIVE_HUFFMAN_CODE_INPUT);
  reader_.stop = last ? end : atHand >= wanted ? end - (wanted - 8) : in;
}

int64_t ArchiveHuffmanDecoder::Decode(uint8_t* out, size_t n) {
  CodeReader& r = reader_;
  int64_t i = 0;
  while (uint64_t(i) < n) {
    switch (table_.bits) {
      case 12:
        i = DecodeFast<12>(tree_, table_, r, out, uint64_t(i), n);
        break;
      case 11:
        i = DecodeFast<11>(tree_, table_, r, out, uint64_t(i), n);
        break;
      default:
        i = DecodeFast<10>(tree_, table_, r, out, uint64_t(i), n);
        break;
    }
    if (i < 0) return -1;
    if (uint64_t(i) == n || (!last_ && r.end - r.in < ptrdiff_t(ARCHIVE_HUFFMAN_CODE_INPUT))) break;
    // Near the end of the output or of the last coded bytes: one code, every bit checked.
    Refill(r);
    if (!WalkCode(tree_, ARCHIVE_HUFFMAN_ROOT, r, out[i])) return -1;
    ++i;
  }
  return i;
}

int64_t DecodeArchiveHuffman(const uint8_t* stream, size_t size, uint8_t* out, uint64_t outSize) {
  if (!out) {
    HeadReader head(stream, size);
    const uint64_t decodedSize = head.Bits(int(head.Bits(6)) + 1);
    return head.ok() && decodedSize <= uint64_t(INT64_MAX) ? int64_t(decodedSize) : -1;
  }
  ArchiveHuffmanDecoder decoder;
  const int64_t headSize = decoder.Start(stream, size, size);
  if (headSize < 0 || decoder.decodedSize() > outSize) return -1;
  decoder.SetInput(stream + headSize, stream + size, true);
  const uint64_t d = decoder.decodedSize();
  return decoder.Decode(out, size_t(d)) == int64_t(d) ? int64_t(d) : -1;
}
