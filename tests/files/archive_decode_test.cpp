#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "authoring/archive_huffman_encoder.h"
#include "authoring/archive_lz_encoder.h"
#include "files/huffman_code.h"
#include "files/huffman_decode.h"
#include "files/lz_decode.h"

namespace {

using test::ArchiveLzStream;

std::string DecodeLz(const std::vector<uint8_t>& stream, bool* ok = nullptr) {
  int64_t size = DecodeArchiveLz(stream.data(), stream.size(), nullptr, 0);
  std::string out(size > 0 ? size_t(size) : 0, '\0');
  int64_t got =
      DecodeArchiveLz(stream.data(), stream.size(), reinterpret_cast<uint8_t*>(out.data()), out.size());
  if (ok) *ok = got == size;
  return got == size ? out : "<damaged>";
}

std::string DecodeHuffman(const std::vector<uint8_t>& stream) {
  int64_t size = DecodeArchiveHuffman(stream.data(), stream.size(), nullptr, 0);
  if (size < 0) return "<damaged>";
  std::string out(size_t(size), '\0');
  int64_t got =
      DecodeArchiveHuffman(stream.data(), stream.size(), reinterpret_cast<uint8_t*>(out.data()), out.size());
  return got == size ? out : "<damaged>";
}

TEST(ArchiveLzDecode, HandMadeStreams) {
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    std::string expected;
  } cases[] = {
      {"escape twice is the escape byte", ArchiveLzStream(1, 0x20, {0x20, 0x20}), " "},
      {"code E + 1 is a copy with c' = E (length 10, distance 1)",
       ArchiveLzStream(11, 0x30, {'x', 0x30, 0x31, 0x00}), std::string(11, 'x')},
      {"distance 1 length 10 repeats the last byte", ArchiveLzStream(11, 0x20, {'a', 0x20, 0x31, 0x00}),
       std::string(11, 'a')},
      {"long length through the extra byte (100 = 4 + 3 x 32)",
       ArchiveLzStream(102, 0xFF, {'a', 'b', 0xFF, 0x04, 0x03, 0x01}),
       [] {
         std::string s;
         for (int i = 0; i < 51; ++i) s += "ab";
         return s;
       }()},
      {"two distance bytes", ArchiveLzStream(8, 0xFF, {'a', 'b', 'c', 'd', 0xFF, 0x01, 0x03, 0x00}),
       "abcdabcd"},
      {"empty body, D 0", ArchiveLzStream(0, 0x00, {}), ""},
      {"bytes after P are ignored",
       [] {
         auto s = ArchiveLzStream(2, 0x00, {'h', 'i'});
         s.push_back('!');
         return s;
       }(),
       "hi"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeLz(c.stream), c.expected) << c.what;
}

TEST(ArchiveLzDecode, RejectsDamagedStreams) {
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
  } cases[] = {
      {"copy before the start of the output", ArchiveLzStream(5, 0xFF, {'a', 0xFF, 0x00, 0x01})},
      {"distance size 3", ArchiveLzStream(5, 0xFF, {'a', 0xFF, 0x03, 0, 0, 0, 0})},
      {"copy past D", ArchiveLzStream(4, 0xFF, {'a', 0xFF, 0x00, 0x00})},
      {"literal past D", ArchiveLzStream(1, 0xFF, {'a', 'b'})},
      {"body ends after the escape", ArchiveLzStream(1, 0xFF, {'a', 0xFF})},
      {"body ends inside the distance", ArchiveLzStream(9, 0xFF, {'a', 'b', 0xFF, 0x01, 0x00})},
      {"decoded size short of D", ArchiveLzStream(3, 0xFF, {'a'})},
      {"empty body but D above 0", ArchiveLzStream(7, 0xFF, {})},
      {"P beyond the stream",
       [] {
         auto s = ArchiveLzStream(1, 0xFF, {'a'});
         s[4] = 200;
         return s;
       }()},
      {"P below the head",
       [] {
         auto s = ArchiveLzStream(0, 0xFF, {});
         s[4] = 3;
         return s;
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeLz(c.stream), "<damaged>") << c.what;
  std::vector<uint8_t> head(8, 0);
  EXPECT_EQ(DecodeArchiveLz(head.data(), head.size(), nullptr, 0), -1) << "shorter than the head";
  auto ok = ArchiveLzStream(2, 0x00, {'h', 'i'});
  uint8_t small[1];
  EXPECT_EQ(DecodeArchiveLz(ok.data(), ok.size(), small, 1), -1) << "D above the output size";
}

TEST(ArchiveLzDecode, RejectsDamageInsideALongBody) {
  // The same faults with 20 literals before and 16 after them, where the decoder takes whole words.
  auto padded = [](uint32_t decodedSize, std::vector<uint8_t> item) {
    std::vector<uint8_t> body(20, 'a');
    body.insert(body.end(), item.begin(), item.end());
    body.insert(body.end(), 16, 'z');
    return ArchiveLzStream(decodedSize, 0xFF, body);
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
  } cases[] = {
      {"copy before the start of the output", padded(100, {0xFF, 0x00, 20})},
      {"distance size 3", padded(100, {0xFF, 0x03, 0, 0, 0, 0})},
      {"copy past D", padded(60, {0xFF, 0x04, 0x03, 0x00})},
      {"literals past D", padded(30, {'b'})},
      {"a wide copy that fills the output, more body after it",
       padded(40, test::ArchiveLzCopyItem(0xFF, 20, 16))},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeLz(c.stream), "<damaged>") << c.what;
  // Copies of every short distance (overlapping their own output) and lengths around the word sizes.
  for (uint32_t distance = 1; distance <= 20; ++distance) {
    for (uint32_t length : {4u, 15u, 16u, 17u, 33u}) {
      std::vector<uint8_t> body;
      std::string expected;
      for (uint32_t i = 0; i < distance; ++i) {
        body.push_back(uint8_t('a' + i));
        expected += char('a' + i);
      }
      auto copy = test::ArchiveLzCopyItem(0xFF, length, distance);
      body.insert(body.end(), copy.begin(), copy.end());
      for (uint32_t i = 0; i < length; ++i) expected += expected[expected.size() - distance];
      body.insert(body.end(), 17, 'z');
      expected += std::string(17, 'z');
      EXPECT_EQ(DecodeLz(ArchiveLzStream(uint32_t(expected.size()), 0xFF, body)), expected)
          << "distance " << distance << " length " << length;
    }
  }
}

TEST(ArchiveLzDecode, DamagedBodiesDecodeWithinTheOutputOrFail) {
  // Flipped body bytes give other items; the decoder must stay inside the D bytes of the output and the
  // stream (the sanitizers check the bounds) and answer D or -1.
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "abcab"[i % 5] + char(i % 13 == 0);
  const auto stream = test::EncodeArchiveLz(text);
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> damaged = stream;
    for (int flips = 0; flips < 3; ++flips) damaged[9 + rng() % (damaged.size() - 9)] = uint8_t(rng());
    std::vector<uint8_t> out(text.size());
    const int64_t got = DecodeArchiveLz(damaged.data(), damaged.size(), out.data(), out.size());
    EXPECT_TRUE(got == -1 || got == int64_t(text.size())) << "round " << round;
  }
}

TEST(ArchiveLzDecode, RoundTripsTheTestEncoder) {
  std::string mixed;
  for (int i = 0; i < 20000; ++i) mixed += char((i * 7 + i / 100) % 251);
  std::string repetitive(50000, 'z');
  for (size_t i = 0; i < repetitive.size(); i += 333) repetitive[i] = char(i);
  for (const std::string& data :
       {std::string(), std::string("a"), mixed, repetitive, std::string(9000, '\0')}) {
    EXPECT_EQ(DecodeLz(test::EncodeArchiveLz(data)), data) << "size " << data.size();
  }
}

// Inputs at the LZ encoder's limits (its 256 KB window, the ring of its hash chains, the longest copy of
// 8,195 bytes, the ever sparser search after long stretches without a copy) and at the escape byte's, made
// from one fixed seed; each comes back whole from LZ, from Huffman and from LZ then Huffman.
TEST(ArchiveLzDecode, RoundTripsTheTestEncoderAtItsLimits) {
  std::mt19937 random(86);
  auto noise = [&](size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = char(random());
    return s;
  };
  auto repeatAt = [&](size_t distance) {  // 4 KB that come again `distance` bytes later
    std::string s = noise(distance);
    return s + s.substr(0, 4096);
  };
  const size_t window = size_t(1) << 18;
  std::string wrapping;  // short repeats at every distance up to twice the window, past the ring's end
  while (wrapping.size() < 3 * window) {
    const std::string chunk = noise(24 + random() % 40);
    wrapping += chunk + noise(random() % 200);
    if (wrapping.size() > 2 * window)
      wrapping += wrapping.substr(random() % (wrapping.size() - 2 * window), 300);
    wrapping += chunk;
  }
  std::string runs = noise(100);
  for (size_t length : {8194u, 8195u, 8196u, 3u * 8195u + 1u}) runs += std::string(length, 'r') + noise(50);
  const std::string block = noise(20000);
  std::string sparse = noise(40000);  // the search thins out, then finds copies again
  sparse += sparse.substr(100, 2000) + noise(30000) + sparse.substr(0, 9000) + noise(500);
  std::string everyValue(300000, '\0');  // every byte value as often: the escape byte is as common as any
  for (size_t i = 0; i < everyValue.size(); ++i) everyValue[i] = char((i * 97 + i / 4096) & 0xFF);
  std::string skewed(200000, 'a');  // one value in nine of ten bytes, the rest noise
  for (size_t i = 0; i < skewed.size(); i += 1 + random() % 10) skewed[i] = char(random());
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"a repeat one byte inside the window", repeatAt(window - 1)},
      {"a repeat at the window's size", repeatAt(window)},
      {"a repeat just beyond the window", repeatAt(window + 1)},
      {"repeats past the ring's wrap", wrapping},
      {"runs around the longest copy", runs},
      {"a block repeated longer than the longest copy", block + block + block + noise(10)},
      {"copies after a long stretch of noise", sparse},
      {"every byte value as often", everyValue},
      {"skewed bytes", skewed},
      {"four bytes", "abcd"},
      {"a repeat of exactly four bytes", "abcdXabcd"},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> lz = test::EncodeArchiveLz(c.data);
    EXPECT_EQ(DecodeLz(lz), c.data) << c.what;
    EXPECT_EQ(DecodeHuffman(test::EncodeArchiveHuffman(c.data)), c.data) << c.what;
    const std::string lzBack = DecodeHuffman(test::EncodeArchiveHuffman(std::string(lz.begin(), lz.end())));
    EXPECT_EQ(DecodeLz(std::vector<uint8_t>(lzBack.begin(), lzBack.end())), c.data)
        << c.what << " through LZ and Huffman";
  }
}

TEST(ArchiveHuffmanDecode, AllZeroWeightsGiveEightBitCodes) {
  // Written from the format by hand: D = 1 in a 1-bit field, a 1-bit second size of 1, 256 zero weights (6
  // bits each); the tree of equal weights gives byte b the code of its bits from the highest, so 'A'
  // (01000001) is stored least significant bit first as 0x82.
  std::vector<uint8_t> stream(194, 0);
  stream[0] = 0x02;
  stream[1] = 0x04;
  stream.push_back(0x82);
  EXPECT_EQ(DecodeHuffman(stream), "A");
  std::array<uint16_t, 256> zeros{};
  test::ArchiveHuffmanOptions options;
  options.weights = zeros;
  EXPECT_EQ(test::EncodeArchiveHuffman("A", options), stream)
      << "the test encoder agrees with the hand-made stream";
  const auto codes = test::ArchiveHuffmanCodes(zeros);
  for (int b = 0; b < 256; ++b) ASSERT_EQ(codes[b].size(), 8u) << b;
}

TEST(ArchiveHuffmanDecode, GoldenStreamWithUnevenWeights) {
  // Made by a separate script from the format's text: weights 'a' 5, 'b' 2, 'c' 1, 0xFF 300, all others 0;
  // each new node joins the two lightest parentless nodes among the leaves and the nodes already made, which
  // gives 0xFF the code 1, 'a' 01, 'b' 001 and 'c' 0001. The 7 bytes "abacab\xFF" are 17 coded bits.
  std::vector<uint8_t> stream(199, 0);
  const std::pair<size_t, uint8_t> nonZero[] = {
      {0, 0x0B},   {1, 0x85},   {2, 0xC0},   {75, 0x25},  {76, 0x1C},  {77, 0x51}, {78, 0x40},
      {193, 0x02}, {194, 0x12}, {195, 0xC0}, {196, 0x52}, {197, 0x94}, {198, 0x01}};
  for (const auto& [at, byte] : nonZero) stream[at] = byte;
  EXPECT_EQ(DecodeHuffman(stream), "abacab\xFF");
  std::array<uint16_t, 256> weights{};
  weights['a'] = 5;
  weights['b'] = 2;
  weights['c'] = 1;
  weights[0xFF] = 300;
  const auto codes = test::ArchiveHuffmanCodes(weights);
  const std::pair<int, std::vector<bool>> expected[] = {
      {0xFF, {1}}, {'a', {0, 1}}, {'b', {0, 0, 1}}, {'c', {0, 0, 0, 1}}};
  for (const auto& [byte, code] : expected)
    EXPECT_EQ(codes[size_t(byte)], code) << "test encoder, byte " << byte;
}

TEST(ArchiveHuffmanDecode, RoundTripsEveryShapeOfInput) {
  std::string skewed;
  for (int i = 0; i < 30000; ++i) skewed += char(i % 97 == 0 ? i % 256 : 'e' + (i % 3 == 0));
  std::string everyByte;
  for (int i = 0; i < 4096; ++i) everyByte += char(i * 31);
  const std::string single(1000, 'q');
  for (const std::string& data : {std::string(), std::string("x"), skewed, everyByte, single}) {
    EXPECT_EQ(DecodeHuffman(test::EncodeArchiveHuffman(data)), data) << "size " << data.size();
  }
  // Head sizes in any width from 1 to 64 bits: the value counts.
  for (int bits : {4, 13, 33, 64}) {
    test::ArchiveHuffmanOptions options;
    options.sizeBits = bits;
    EXPECT_EQ(DecodeHuffman(test::EncodeArchiveHuffman("hello", options)), "hello") << bits << " bits";
  }
  // Skewed weights make codes far longer than the 9-bit table.
  std::array<uint16_t, 256> fibonacci{};
  uint16_t a = 1, b = 1;
  for (int i = 0; i < 24; ++i) {
    fibonacci[i] = a;
    uint16_t next = uint16_t(a + b);
    a = b;
    b = next;
  }
  test::ArchiveHuffmanOptions deep;
  deep.weights = fibonacci;
  std::string text;
  for (int i = 0; i < 300; ++i) text += char(i % 256);
  EXPECT_EQ(DecodeHuffman(test::EncodeArchiveHuffman(text, deep)), text);
}

// Weights with many ties and zeros, spread over five orders of magnitude, and a Fibonacci run that makes
// codes of more than 20 bits: every shape of tree the lookup table must get right.
std::vector<std::array<uint16_t, 256>> AwkwardWeights() {
  std::vector<std::array<uint16_t, 256>> all;
  std::mt19937 rng(7);
  for (int round = 0; round < 4; ++round) {
    std::array<uint16_t, 256> w{};
    for (auto& x : w) x = rng() % 3 == 0 ? 0 : uint16_t(1u << (rng() % (4 + 3 * round)));
    all.push_back(w);
  }
  std::array<uint16_t, 256> fibonacci{};
  uint16_t a = 1, b = 1;
  for (int i = 0; i < 24; ++i) {
    fibonacci[size_t(i * 10)] = a;
    const uint16_t next = uint16_t(a + b);
    a = b;
    b = next;
  }
  all.push_back(fibonacci);
  all.push_back({});
  return all;
}

TEST(ArchiveHuffmanDecode, TreeMatchesTheMergeOfTheTwoLightestNodes) {
  // The decoder's tree, walked to every leaf, against the test encoder's literal merge of the two lightest
  // parentless nodes (a full scan each time).
  for (const auto& weights : AwkwardWeights()) {
    ArchiveHuffmanTree tree;
    BuildArchiveHuffmanTree(weights, tree);
    std::array<std::vector<bool>, 256> codes;
    std::vector<std::pair<int, std::vector<bool>>> pending = {{ARCHIVE_HUFFMAN_ROOT, {}}};
    while (!pending.empty()) {
      auto [node, path] = pending.back();
      pending.pop_back();
      if (node < ARCHIVE_HUFFMAN_LEAVES) {
        codes[size_t(node)] = path;
        continue;
      }
      path.push_back(false);
      pending.push_back({tree.child0[size_t(node)], path});
      path.back() = true;
      pending.push_back({tree.child1[size_t(node)], path});
    }
    EXPECT_EQ(codes, test::ArchiveHuffmanCodes(weights))
        << "weights starting " << weights[0] << " " << weights[1] << " " << weights[2];
  }
}

TEST(ArchiveHuffmanDecode, RoundTripsEveryTableWidthAndTheEdgesOfTheFastPath) {
  // Sizes around the 16-byte tail and each table width, with codes shorter and longer than the table.
  std::mt19937 rng(11);
  for (const auto& weights : AwkwardWeights()) {
    for (size_t size : {15u, 16u, 17u, 100u, 16383u, 16384u, 70000u}) {
      std::string data(size, '\0');
      for (char& c : data) c = char(rng() % 4 == 0 ? rng() : rng() % 6 * 10);
      test::ArchiveHuffmanOptions options;
      options.weights = weights;
      ASSERT_EQ(DecodeHuffman(test::EncodeArchiveHuffman(data, options)), data) << "size " << size;
    }
  }
  // Bytes after the stream (the stored middle of a partly coded file follows it) keep the decoder in its
  // fast path up to the last codes: one-bit codes, three to a table step, must still stop at D.
  for (size_t size = 1; size < 48; ++size) {
    const std::string data(size, 'q');
    auto stream = test::EncodeArchiveHuffman(data);
    stream.insert(stream.end(), 16, 0xA5);
    ASSERT_EQ(DecodeHuffman(stream), data) << "size " << size;
  }
}

TEST(ArchiveHuffmanDecode, RejectsStreamsThatRunOut) {
  const std::string data = "the quick brown fox jumps over the lazy dog";
  auto stream = test::EncodeArchiveHuffman(data);
  for (size_t cut = 0; cut < stream.size(); ++cut) {
    std::vector<uint8_t> shorter(stream.begin(), stream.begin() + cut);
    std::string out(data.size(), '\0');
    int64_t got = DecodeArchiveHuffman(shorter.data(), shorter.size(), reinterpret_cast<uint8_t*>(out.data()),
                                       out.size());
    EXPECT_EQ(got, -1) << "cut at " << cut;
  }
  uint8_t small[4];
  EXPECT_EQ(DecodeArchiveHuffman(stream.data(), stream.size(), small, sizeof small), -1)
      << "D above the output";
  // A long stream cut anywhere in its last bytes, where the decoder leaves its fast path.
  std::string text;
  for (int i = 0; i < 5000; ++i) text += char('a' + (i * i) % 23);
  auto longStream = test::EncodeArchiveHuffman(text);
  std::string out(text.size(), '\0');
  for (size_t cut = longStream.size() - 40; cut < longStream.size(); ++cut) {
    EXPECT_EQ(
        DecodeArchiveHuffman(longStream.data(), cut, reinterpret_cast<uint8_t*>(out.data()), out.size()), -1)
        << "cut at " << cut << " of " << longStream.size();
  }
}

TEST(ArchiveHuffmanDecode, DamagedCodesDecodeWithinTheOutputOrFail) {
  // Any bit string walks the complete tree, so flipped code bits give other bytes or run out; either way the
  // decoder writes only the D bytes it was given room for (the sanitizers check the bounds).
  std::string text;
  for (int i = 0; i < 3000; ++i) text += char(i % 7 == 0 ? i : 'k' + i % 3);
  const auto stream = test::EncodeArchiveHuffman(text);
  std::mt19937 rng(3);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> damaged = stream;
    for (int flips = 0; flips < 4; ++flips)
      damaged[200 + rng() % (damaged.size() - 200)] ^= uint8_t(1 << rng() % 8);
    std::vector<uint8_t> out(text.size());
    const int64_t got = DecodeArchiveHuffman(damaged.data(), damaged.size(), out.data(), out.size());
    EXPECT_TRUE(got == -1 || got == int64_t(text.size())) << "round " << round;
  }
}

}  // namespace
