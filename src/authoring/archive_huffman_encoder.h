#pragma once
// Encoder of the archive's Huffman stream, for the packer and the tests.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace test {

struct ArchiveHuffmanOptions {
  // Weights to write instead of the scaled byte counts (every byte value keeps a code whatever its weight).
  std::optional<std::array<uint16_t, 256>> weights;
  // Bit width of the decoded size in the head (0: the fewest bits that hold it).
  int sizeBits = 0;
};

std::vector<uint8_t> EncodeArchiveHuffman(std::string_view data, const ArchiveHuffmanOptions& options = {});
// The stream of the parts' bytes one after another (the two ends of a partly coded file).
std::vector<uint8_t> EncodeArchiveHuffmanParts(const std::vector<std::string_view>& parts,
                                               const ArchiveHuffmanOptions& options = {});

// The code of every byte value (bits root first) for the given weights.
std::array<std::vector<bool>, 256> ArchiveHuffmanCodes(const std::array<uint16_t, 256>& weights);

}  // namespace test
