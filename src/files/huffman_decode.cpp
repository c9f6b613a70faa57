#include "files/huffman_decode.h"

#include <endian.h>

#include <array>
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

// The coded bits, least significant first, in a 64-bit buffer.
struct CodeReader {
  const uint8_t* in;
  const uint8_t* end;
  uint64_t bits = 0;  // waiting bits, the next one lowest
  int count = 0;      // how many of them are real

  // At least 56 real bits; needs 8 readable bytes at `in`.
  void RefillFast() {
    uint64_t word;
    std::memcpy(&word, in, 8);
    bits |= le64toh(word) << count;
    in += (63 - count) >> 3;
    count |= 56;
  }
  void Refill() {
    if (end - in >= 8) {
      RefillFast();
      return;
    }
    while (count <= 56 && in < end) {
      bits |= uint64_t(*in++) << count;
      count += 8;
    }
  }
  void Drop(int n) {
    bits >>= n;
    count -= n;
  }
};

// Finishes a code from `node` bit by bit; false when the data runs out first.
bool WalkCode(const ArchiveHuffmanTree& tree, int node, CodeReader& r, uint8_t& out) {
  while (node >= ARCHIVE_HUFFMAN_LEAVES) {
    if (r.count == 0) {
      r.Refill();
      if (r.count == 0) return false;
    }
    node = (r.bits & 1) ? tree.child1[size_t(node)] : tree.child0[size_t(node)];
    r.Drop(1);
  }
  out = uint8_t(node);
  return true;
}

// Decodes while 8 input bytes are left and the output has room: each refill gives 56 bits, enough for
// 56 / kBits table steps, and each step stores 4 bytes of which it keeps the 0 to 3 that it decoded. Returns
// the new output position, or -1 when a long code runs out of data.
template <int kBits>
int64_t DecodeFast(const ArchiveHuffmanTree& tree, const ArchiveHuffmanTable& table, CodeReader& r,
                   uint8_t* out, uint64_t i, uint64_t size) {
  constexpr uint64_t kMask = (1u << kBits) - 1;
  constexpr int kSteps = 56 / kBits;
  constexpr uint64_t kRoom = 3 * kSteps + 1;
  while (r.end - r.in >= 8 && size - i >= kRoom) {
    r.RefillFast();
    for (int step = 0; step < kSteps; ++step) {
      const uint32_t e = table.entries[r.bits & kMask];
      std::memcpy(out + i, &e, 4);
      r.Drop(HuffmanEntryBits(e));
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

int64_t DecodeCodes(const ArchiveHuffmanTree& tree, CodeReader& r, uint8_t* out, uint64_t size) {
  ArchiveHuffmanTable table;
  BuildArchiveHuffmanTable(tree, TableBitsFor(size), table);
  int64_t i = 0;
  switch (table.bits) {
    case 12:
      i = DecodeFast<12>(tree, table, r, out, 0, size);
      break;
    case 11:
      i = DecodeFast<11>(tree, table, r, out, 0, size);
      break;
    default:
      i = DecodeFast<10>(tree, table, r, out, 0, size);
      break;
  }
  // The last bytes of the data or of the output, one code at a time with every bit checked.
  for (; i >= 0 && uint64_t(i) < size; ++i) {
    r.Refill();
    if (!WalkCode(tree, ARCHIVE_HUFFMAN_ROOT, r, out[i])) return -1;
  }
  return i;
}

}  // namespace

uint64_t MaxArchiveHuffmanDecodedSize(uint64_t size) { return size > UINT64_MAX / 8 ? UINT64_MAX : size * 8; }

int64_t DecodeArchiveHuffman(const uint8_t* stream, size_t size, uint8_t* out, uint64_t outSize) {
  HeadReader head(stream, size);
  std::array<uint16_t, ARCHIVE_HUFFMAN_LEAVES> weights{};
  uint64_t decodedSize = 0;
  if (!out) {
    decodedSize = head.Bits(int(head.Bits(6)) + 1);
    return head.ok() && decodedSize <= uint64_t(INT64_MAX) ? int64_t(decodedSize) : -1;
  }
  if (!ReadHead(head, decodedSize, weights) || decodedSize > outSize) return -1;
  CodeReader reader{stream + head.BytesUsed(), stream + size};
  if (decodedSize > MaxArchiveHuffmanDecodedSize(uint64_t(reader.end - reader.in))) return -1;
  ArchiveHuffmanTree tree;
  BuildArchiveHuffmanTree(weights, tree);
  return DecodeCodes(tree, reader, out, decodedSize) < 0 ? -1 : int64_t(decodedSize);
}
