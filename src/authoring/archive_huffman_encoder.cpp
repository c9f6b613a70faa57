#include "authoring/archive_huffman_encoder.h"

#include <algorithm>
#include <functional>
#include <queue>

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

using Counts = std::array<uint64_t, 256>;

Counts CountBytes(const std::vector<std::string_view>& parts) {
  // Four tables, so that runs of one byte value do not wait on one counter.
  std::array<std::array<uint64_t, 256>, 4> c{};
  for (std::string_view part : parts) {
    const auto* p = reinterpret_cast<const uint8_t*>(part.data());
    size_t i = 0;
    for (; i + 4 <= part.size(); i += 4) {
      ++c[0][p[i]];
      ++c[1][p[i + 1]];
      ++c[2][p[i + 2]];
      ++c[3][p[i + 3]];
    }
    for (; i < part.size(); ++i) ++c[0][p[i]];
  }
  Counts counts{};
  for (int b = 0; b < 256; ++b) counts[b] = c[0][b] + c[1][b] + c[2][b] + c[3][b];
  return counts;
}

std::array<uint16_t, 256> ScaledCounts(const Counts& counts) {
  const uint64_t most = *std::max_element(counts.begin(), counts.end());
  std::array<uint16_t, 256> weights{};
  for (int i = 0; i < 256; ++i) {
    uint64_t w = most <= 0xFFFF ? counts[i] : counts[i] * 0xFFFF / most;
    weights[i] = uint16_t(counts[i] && !w ? 1 : w);
  }
  return weights;
}

// The tree as the decoder builds it: each new node joins the two parentless nodes of least weight, the
// lower index first among equals (a heap of (weight, index) gives the same picks). Returns each node's
// parent and the bit that leads to it from the parent.
struct Tree {
  std::array<int, 511> parent;
  std::array<uint8_t, 511> bit;
};

Tree BuildTree(const std::array<uint16_t, 256>& weights) {
  using Item = std::pair<uint64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> free;
  for (int i = 0; i < 256; ++i) free.push({weights[size_t(i)], i});
  Tree t;
  t.parent.fill(-1);
  for (int made = 256; made < 511; ++made) {
    const Item a = free.top();
    free.pop();
    const Item b = free.top();
    free.pop();
    t.parent[size_t(a.second)] = made;
    t.bit[size_t(a.second)] = 0;
    t.parent[size_t(b.second)] = made;
    t.bit[size_t(b.second)] = 1;
    free.push({a.first + b.first, made});
  }
  return t;
}

// A code as it goes into the coded data: the bit nearest the root in bit 0 of word 0 (codes may be up to 255
// bits long for contrived weights).
struct Code {
  std::array<uint64_t, 4> words{};
  int length = 0;
};

std::array<Code, 256> CodesOf(const Tree& t) {
  std::array<Code, 256> codes;
  for (int leaf = 0; leaf < 256; ++leaf) {
    int depth = 0;
    for (int n = leaf; t.parent[size_t(n)] >= 0; n = t.parent[size_t(n)]) ++depth;
    Code& c = codes[size_t(leaf)];
    c.length = depth;
    int at = depth;
    for (int n = leaf; t.parent[size_t(n)] >= 0; n = t.parent[size_t(n)]) {
      --at;
      if (t.bit[size_t(n)]) c.words[size_t(at / 64)] |= uint64_t(1) << (at % 64);
    }
  }
  return codes;
}

// Least significant bit first into a buffer sized beforehand.
class LsbBitWriter {
 public:
  explicit LsbBitWriter(uint8_t* out) : out_(out) {}
  // Up to 32 bits.
  void Put(uint64_t bits, int n) {
    acc_ |= bits << filled_;
    filled_ += n;
    if (filled_ >= 32) {
      for (int i = 0; i < 4; ++i) *out_++ = uint8_t(acc_ >> (8 * i));
      acc_ >>= 32;
      filled_ -= 32;
    }
  }
  void Finish() {
    for (; filled_ > 0; filled_ -= 8, acc_ >>= 8) *out_++ = uint8_t(acc_);
  }

 private:
  uint8_t* out_;
  uint64_t acc_ = 0;
  int filled_ = 0;
};

void PutCode(LsbBitWriter& w, const Code& c) {
  for (int at = 0; at < c.length; at += 32) {
    const int n = std::min(32, c.length - at);
    const uint64_t word = c.words[size_t(at / 64)] >> (at % 64);
    w.Put(word & ((uint64_t(1) << n) - 1), n);
  }
}

}  // namespace

std::array<std::vector<bool>, 256> ArchiveHuffmanCodes(const std::array<uint16_t, 256>& weights) {
  const std::array<Code, 256> codes = CodesOf(BuildTree(weights));
  std::array<std::vector<bool>, 256> out;
  for (int b = 0; b < 256; ++b) {
    const Code& c = codes[size_t(b)];
    for (int i = 0; i < c.length; ++i) out[size_t(b)].push_back((c.words[size_t(i / 64)] >> (i % 64)) & 1);
  }
  return out;
}

std::vector<uint8_t> EncodeArchiveHuffmanParts(const std::vector<std::string_view>& parts,
                                               const ArchiveHuffmanOptions& options) {
  const Counts counts = CountBytes(parts);
  const std::array<uint16_t, 256> weights = options.weights ? *options.weights : ScaledCounts(counts);
  const std::array<Code, 256> codes = CodesOf(BuildTree(weights));
  uint64_t size = 0, bits = 0;
  for (int b = 0; b < 256; ++b) {
    size += counts[size_t(b)];
    bits += counts[size_t(b)] * uint64_t(codes[size_t(b)].length);
  }
  const uint64_t codedSize = (bits + 7) / 8;
  MsbBitWriter head;
  const int sizeBits = options.sizeBits ? options.sizeBits : BitsFor(size);
  head.Put(uint64_t(sizeBits - 1), 6);
  head.Put(size, sizeBits);
  const int secondBits = BitsFor(codedSize);
  head.Put(uint64_t(secondBits - 1), 6);
  head.Put(codedSize, secondBits);
  for (int i = 0; i < 256; ++i) {
    const uint16_t previous = i == 0 ? 0 : weights[size_t(i - 1)];
    const bool minus = i > 0 && weights[size_t(i)] < previous;
    const uint16_t v = i == 0  ? weights[0]
                       : minus ? uint16_t(previous - weights[size_t(i)])
                               : uint16_t(weights[size_t(i)] - previous);
    int k = 0;
    while ((uint32_t(v) >> ((k + 1) * 2)) != 0) ++k;
    head.Put(uint64_t(k), 3);
    head.Put(minus ? 1 : 0, 1);
    head.Put(v, (k + 1) * 2);
  }
  std::vector<uint8_t> out = std::move(head.bytes());
  const size_t headSize = out.size();
  // Room for the writer's last whole word beyond the coded bytes.
  out.resize(headSize + size_t(codedSize) + 8);
  LsbBitWriter w(out.data() + headSize);
  int longest = 0;
  for (const Code& c : codes) longest = std::max(longest, c.length);
  for (std::string_view part : parts) {
    const auto* p = reinterpret_cast<const uint8_t*>(part.data());
    if (longest <= 32) {
      for (size_t i = 0; i < part.size(); ++i) w.Put(codes[p[i]].words[0], codes[p[i]].length);
    } else {
      for (size_t i = 0; i < part.size(); ++i) PutCode(w, codes[p[i]]);
    }
  }
  w.Finish();
  out.resize(headSize + size_t(codedSize));
  return out;
}

std::vector<uint8_t> EncodeArchiveHuffman(std::string_view data, const ArchiveHuffmanOptions& options) {
  return EncodeArchiveHuffmanParts({data}, options);
}

}  // namespace test
