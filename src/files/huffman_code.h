#pragma once
// The code of the archive's Huffman stream: the tree that the 256 byte weights give, and a lookup table that
// decodes up to three short codes per step.

#include <array>
#include <cstdint>

constexpr int ARCHIVE_HUFFMAN_LEAVES = 256;
constexpr int ARCHIVE_HUFFMAN_NODES = 511;
constexpr int ARCHIVE_HUFFMAN_ROOT = 510;

// Nodes 0..255 are the byte values; inner node n has the children child0[n] (bit 0) and child1[n] (bit 1).
struct ArchiveHuffmanTree {
  std::array<uint16_t, ARCHIVE_HUFFMAN_NODES> child0{}, child1{};
};

// Nodes 256..510 are made in turn from the two parentless nodes of least weight (lowest index among equals).
void BuildArchiveHuffmanTree(const std::array<uint16_t, ARCHIVE_HUFFMAN_LEAVES>& weights,
                             ArchiveHuffmanTree& tree);

constexpr int ARCHIVE_HUFFMAN_MAX_TABLE_BITS = 12;

// Indexed by the next `bits` coded bits (the first one lowest). An entry holds in bytes 0-2 the bytes of the
// whole codes that fit in those bits (at most three), in bits 24-27 the bits they use and in bits 28-29 how
// many there are. An entry with none starts with a code longer than the table: its bits 0-15 name the inner
// node reached after `bits` bits, and bits 24-27 hold `bits`.
struct ArchiveHuffmanTable {
  int bits = 0;
  std::array<uint32_t, 1 << ARCHIVE_HUFFMAN_MAX_TABLE_BITS> entries;
};

inline int HuffmanEntryCount(uint32_t entry) { return int(entry >> 28); }
inline int HuffmanEntryBits(uint32_t entry) { return int(entry >> 24) & 15; }

// `bits` from 1 to ARCHIVE_HUFFMAN_MAX_TABLE_BITS.
void BuildArchiveHuffmanTable(const ArchiveHuffmanTree& tree, int bits, ArchiveHuffmanTable& table);
