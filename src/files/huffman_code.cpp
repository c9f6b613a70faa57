#include "files/huffman_code.h"

#include <cstddef>

namespace {

using Weights = std::array<uint16_t, ARCHIVE_HUFFMAN_LEAVES>;
using Order = std::array<uint16_t, ARCHIVE_HUFFMAN_LEAVES>;

// One stable counting-sort pass of the leaves by the weight byte at `shift`.
void SortPass(const Weights& weights, int shift, const Order& in, Order& out) {
  std::array<int, 257> start{};
  for (uint16_t leaf : in) ++start[((weights[leaf] >> shift) & 0xFF) + 1];
  for (int i = 1; i < 257; ++i) start[i] += start[i - 1];
  for (uint16_t leaf : in) out[size_t(start[(weights[leaf] >> shift) & 0xFF]++)] = leaf;
}

// Inner-node entry of the scratch table: a code longer than the table passes this node.
constexpr uint16_t kLongCode = 0x8000;

// Scratch table of one code per entry: the byte value or inner node in bits 0-8, the bits used in 9-12.
void FillSingleTable(const ArchiveHuffmanTree& tree, int bits, std::array<uint16_t, 1 << 12>& single) {
  // Depth and first bits of every node, parents before children (a parent's index is above its children's).
  std::array<uint16_t, ARCHIVE_HUFFMAN_NODES> depth, code;
  depth[ARCHIVE_HUFFMAN_ROOT] = 0;
  code[ARCHIVE_HUFFMAN_ROOT] = 0;
  for (int node = ARCHIVE_HUFFMAN_ROOT; node >= ARCHIVE_HUFFMAN_LEAVES; --node) {
    const int d = depth[size_t(node)];
    const uint16_t c = code[size_t(node)];
    const size_t zero = tree.child0[size_t(node)], one = tree.child1[size_t(node)];
    depth[zero] = depth[one] = uint16_t(d + 1);
    code[zero] = c;
    code[one] = d < bits ? uint16_t(c | 1 << d) : c;  // bits past the table are not needed
  }
  for (int node = 0; node < ARCHIVE_HUFFMAN_NODES; ++node) {
    const int d = depth[size_t(node)];
    if (node < ARCHIVE_HUFFMAN_LEAVES && d <= bits) {
      for (int p = code[size_t(node)]; p < (1 << bits); p += 1 << d)
        single[size_t(p)] = uint16_t(node | d << 9);
    } else if (node >= ARCHIVE_HUFFMAN_LEAVES && d == bits) {
      single[code[size_t(node)]] = uint16_t(kLongCode | node | d << 9);
    }
  }
}

}  // namespace

void BuildArchiveHuffmanTree(const Weights& weights, ArchiveHuffmanTree& tree) {
  // Leaves in order of (weight, index); the nodes made come out in order of (weight, index) as well, so the
  // two lightest parentless nodes are always at the front of one of the two queues.
  Order identity, low, order;
  for (int i = 0; i < ARCHIVE_HUFFMAN_LEAVES; ++i) identity[size_t(i)] = uint16_t(i);
  SortPass(weights, 0, identity, low);
  SortPass(weights, 8, low, order);
  std::array<uint64_t, ARCHIVE_HUFFMAN_NODES - ARCHIVE_HUFFMAN_LEAVES> made{};
  int nextLeaf = 0, nextMade = 0, madeCount = 0;
  auto take = [&](uint64_t& weight) -> uint16_t {
    if (nextLeaf < ARCHIVE_HUFFMAN_LEAVES &&
        (nextMade == madeCount || weights[order[size_t(nextLeaf)]] <= made[size_t(nextMade)])) {
      const uint16_t leaf = order[size_t(nextLeaf++)];
      weight = weights[leaf];
      return leaf;
    }
    weight = made[size_t(nextMade)];
    return uint16_t(ARCHIVE_HUFFMAN_LEAVES + nextMade++);
  };
  for (int node = ARCHIVE_HUFFMAN_LEAVES; node < ARCHIVE_HUFFMAN_NODES; ++node) {
    uint64_t a = 0, b = 0;
    tree.child0[size_t(node)] = take(a);
    tree.child1[size_t(node)] = take(b);
    made[size_t(madeCount++)] = a + b;
  }
}

void BuildArchiveHuffmanTable(const ArchiveHuffmanTree& tree, int bits, ArchiveHuffmanTable& table) {
  std::array<uint16_t, 1 << 12> single;
  FillSingleTable(tree, bits, single);
  table.bits = bits;
  // A second and third code count only when all their bits lie inside the index. Computed without
  // branches: whether they fit follows no pattern the processor could predict.
  const uint32_t width = uint32_t(bits);
  for (uint32_t p = 0; p < (1u << width); ++p) {
    const uint32_t first = single[p];
    const uint32_t used1 = (first >> 9) & 15;
    const uint32_t second = single[p >> used1];
    const uint32_t used2 = used1 + ((second >> 9) & 15);
    const uint32_t has2 = ((second >> 15) ^ 1) & uint32_t(used2 <= width);
    const uint32_t third = single[p >> used2];
    const uint32_t used3 = used2 + ((third >> 9) & 15);
    const uint32_t has3 = has2 & ((third >> 15) ^ 1) & uint32_t(used3 <= width);
    const uint32_t used = used1 + has2 * (used2 - used1) + has3 * (used3 - used2);
    uint32_t entry = (first & 0xFF) | (second & 0xFF) << 8 | (third & 0xFF) << 16;
    entry |= used << 24 | (1 + has2 + has3) << 28;
    // A code longer than the table: the inner node reached and the table's width.
    const uint32_t isLong = 0u - (first >> 15);
    entry = (entry & ~isLong) | (((first & 0x1FF) | width << 24) & isLong);
    table.entries[p] = entry;
  }
}
