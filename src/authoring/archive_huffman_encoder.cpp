#include "authoring/archive_huffman_encoder.h"

#include <algorithm>

namespace test {

namespace {

// Most significant bit first, as the head is read.
class MsbBitWriter {
 public:
  void Put(uint64_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= uint8_t(0x80 >> (used_ % 8));
      ++used_;
    }
  }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t used_ = 0;
};

int BitsFor(uint64_t v) {
  int n = 1;
  while (n < 64 && (v >> n) != 0) ++n;
  return n;
}

std::array<uint16_t, 256> ScaledCounts(std::string_view data) {
  std::array<uint64_t, 256> counts{};
  for (unsigned char c : data) ++counts[c];
  const uint64_t most = *std::max_element(counts.begin(), counts.end());
  std::array<uint16_t, 256> weights{};
  for (int i = 0; i < 256; ++i) {
    uint64_t w = most <= 0xFFFF ? counts[i] : counts[i] * 0xFFFF / most;
    weights[i] = uint16_t(counts[i] && !w ? 1 : w);
  }
  return weights;
}

}  // namespace

std::array<std::vector<bool>, 256> ArchiveHuffmanCodes(const std::array<uint16_t, 256>& weights) {
  // Each new node joins the two parentless nodes made so far of least weight, lowest index first.
  struct Node {
    uint64_t weight;
    int parent = -1;
    int bit = 0;
  };
  std::vector<Node> nodes;
  for (uint16_t w : weights) nodes.push_back({w});
  while (nodes.size() < 511) {
    std::vector<std::pair<uint64_t, int>> free;
    for (int i = 0; i < int(nodes.size()); ++i) {
      if (nodes[i].parent < 0) free.push_back({nodes[i].weight, i});
    }
    std::sort(free.begin(), free.end());
    const int made = int(nodes.size());
    nodes.push_back({free[0].first + free[1].first});
    nodes[free[0].second].parent = made;
    nodes[free[0].second].bit = 0;
    nodes[free[1].second].parent = made;
    nodes[free[1].second].bit = 1;
  }
  std::array<std::vector<bool>, 256> codes;
  for (int leaf = 0; leaf < 256; ++leaf) {
    for (int n = leaf; nodes[n].parent >= 0; n = nodes[n].parent) codes[leaf].push_back(nodes[n].bit != 0);
    std::reverse(codes[leaf].begin(), codes[leaf].end());
  }
  return codes;
}

std::vector<uint8_t> EncodeArchiveHuffman(std::string_view data, const ArchiveHuffmanOptions& options) {
  const std::array<uint16_t, 256> weights = options.weights ? *options.weights : ScaledCounts(data);
  const auto codes = ArchiveHuffmanCodes(weights);
  // Coded data, least significant bit first.
  std::vector<uint8_t> coded;
  size_t used = 0;
  for (unsigned char c : data) {
    for (bool bit : codes[c]) {
      if (used % 8 == 0) coded.push_back(0);
      if (bit) coded.back() |= uint8_t(1 << (used % 8));
      ++used;
    }
  }
  MsbBitWriter head;
  const int sizeBits = options.sizeBits ? options.sizeBits : BitsFor(data.size());
  head.Put(uint64_t(sizeBits - 1), 6);
  head.Put(data.size(), sizeBits);
  const int secondBits = BitsFor(coded.size());
  head.Put(uint64_t(secondBits - 1), 6);
  head.Put(coded.size(), secondBits);
  for (int i = 0; i < 256; ++i) {
    const uint16_t previous = i == 0 ? 0 : weights[i - 1];
    const bool minus = i > 0 && weights[i] < previous;
    const uint16_t v = i == 0  ? weights[0]
                       : minus ? uint16_t(previous - weights[i])
                               : uint16_t(weights[i] - previous);
    int k = 0;
    while ((uint32_t(v) >> ((k + 1) * 2)) != 0) ++k;
    head.Put(uint64_t(k), 3);
    head.Put(minus ? 1 : 0, 1);
    head.Put(v, (k + 1) * 2);
  }
  std::vector<uint8_t> out = std::move(head.bytes());
  out.insert(out.end(), coded.begin(), coded.end());
  return out;
}

}  // namespace test
