#include "files/huffman_decode.h"

#include <endian.h>

#include <array>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace {

constexpr int kLeaves = 256;
constexpr int kNodes = 511;
constexpr int kRoot = 510;
constexpr int kTableBits = 9;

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

struct Tree {
  std::array<uint16_t, kNodes> child0{}, child1{};
};

// Nodes 256..510 are made in turn from the two parentless nodes of least weight among those made so far
// (lowest index first among equals): a min-heap ordered by (weight, index) yields exactly those two.
void BuildTree(const std::array<uint16_t, kLeaves>& weights, Tree& tree) {
  using Item = std::pair<uint64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> free;
  for (int i = 0; i < kLeaves; ++i) free.push({weights[i], i});
  for (int made = kLeaves; made < kNodes; ++made) {
    const Item a = free.top();
    free.pop();
    const Item b = free.top();
    free.pop();
    tree.child0[made] = uint16_t(a.second);
    tree.child1[made] = uint16_t(b.second);
    free.push({a.first + b.first, made});
  }
}

bool ReadHead(HeadReader& head, uint64_t& decodedSize, std::array<uint16_t, kLeaves>& weights) {
  decodedSize = head.Bits(int(head.Bits(6)) + 1);
  head.Bits(int(head.Bits(6)) + 1);
  uint16_t previous = 0;
  for (int i = 0; i < kLeaves; ++i) {
    int k = int(head.Bits(3));
    bool minus = head.Bits(1) != 0;
    uint16_t v = uint16_t(head.Bits((k + 1) * 2));
    weights[i] = i == 0 ? v : uint16_t(minus ? previous - v : previous + v);
    previous = weights[i];
  }
  return head.ok();
}

struct TableEntry {
  uint16_t node;
  uint8_t depth;
};

void BuildTable(const Tree& tree, std::array<TableEntry, 1 << kTableBits>& table) {
  for (int pattern = 0; pattern < (1 << kTableBits); ++pattern) {
    int node = kRoot, depth = 0;
    while (node >= kLeaves && depth < kTableBits) {
      node = ((pattern >> depth) & 1) ? tree.child1[node] : tree.child0[node];
      ++depth;
    }
    table[pattern] = {uint16_t(node), uint8_t(depth)};
  }
}

}  // namespace

uint64_t MaxArchiveHuffmanDecodedSize(uint64_t size) { return size > UINT64_MAX / 8 ? UINT64_MAX : size * 8; }

int64_t DecodeArchiveHuffman(const uint8_t* stream, size_t size, uint8_t* out, uint64_t outSize) {
  HeadReader head(stream, size);
  std::array<uint16_t, kLeaves> weights{};
  uint64_t decodedSize = 0;
  if (!out) {
    decodedSize = head.Bits(int(head.Bits(6)) + 1);
    return head.ok() && decodedSize <= uint64_t(INT64_MAX) ? int64_t(decodedSize) : -1;
  }
  if (!ReadHead(head, decodedSize, weights) || decodedSize > outSize) return -1;
  const uint8_t* in = stream + head.BytesUsed();
  const uint8_t* const end = stream + size;
  if (decodedSize > MaxArchiveHuffmanDecodedSize(uint64_t(end - in))) return -1;
  Tree tree;
  BuildTree(weights, tree);
  std::array<TableEntry, 1 << kTableBits> table;
  BuildTable(tree, table);

  uint64_t bits = 0;  // coded bits waiting, least significant first
  int count = 0;      // how many of them are real
  auto refill = [&] {
    if (end - in >= 8) {  // a whole little-endian word at once
      uint64_t word;
      std::memcpy(&word, in, 8);
      bits |= le64toh(word) << count;
      in += (63 - count) >> 3;
      count |= 56;
      return;
    }
    while (count <= 56 && in < end) {
      bits |= uint64_t(*in++) << count;
      count += 8;
    }
  };
  constexpr uint64_t kMask = (1 << kTableBits) - 1;
  uint64_t i = 0;
  while (i < decodedSize) {
    refill();
    // Codes of up to 9 bits, one table step each, while 9 real bits are at hand.
    while (count >= kTableBits && i < decodedSize) {
      const TableEntry e = table[bits & kMask];
      if (e.node >= kLeaves) break;
      bits >>= e.depth;
      count -= e.depth;
      out[i++] = uint8_t(e.node);
    }
    if (i == decodedSize) break;
    // One longer code, or one near the end of the data, bit by bit after its table step.
    refill();
    const TableEntry e = table[bits & kMask];
    if (e.depth > count) return -1;  // the code needs bits past the end
    bits >>= e.depth;
    count -= e.depth;
    int node = e.node;
    while (node >= kLeaves) {
      if (count == 0) {
        refill();
        if (count == 0) return -1;
      }
      node = (bits & 1) ? tree.child1[node] : tree.child0[node];
      bits >>= 1;
      --count;
    }
    out[i++] = uint8_t(node);
  }
  return int64_t(decodedSize);
}
