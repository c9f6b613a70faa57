// The setup-header codebook check on hand-built setup packets (each length encoding, whole codes, gaps,
// over-full trees, cut packets), and the page body length read from a segment table.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "platform/audio/vorbis_setup_check.h"
#include "platform/ogg/ogg_page_size.h"

namespace {

// Writes bits least significant first, as Vorbis packs them.
class BitWriter {
 public:
  void Put(uint64_t value, int count) {
    for (int i = 0; i < count; ++i, ++bits_) {
      if (bits_ % 8 == 0) bytes_.push_back(0);
      bytes_.back() |= uint8_t((value >> i & 1) << (bits_ % 8));
    }
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t bits_ = 0;
};

// A setup packet of one codebook with the given length bits, dimension 1 and no lookup table.
std::vector<uint8_t> SetupPacket(uint32_t entries, void (*lengths)(BitWriter&, uint32_t), int dimensions = 1) {
  BitWriter w;
  w.Put(0x05, 8);
  for (char c : std::string("vorbis")) w.Put(uint8_t(c), 8);
  w.Put(0, 8);  // one codebook
  w.Put(0x564342, 24);
  w.Put(uint64_t(dimensions), 16);
  w.Put(entries, 24);
  lengths(w, entries);
  w.Put(0, 4);  // no lookup table
  return w.Bytes();
}

// Unordered, not sparse: every entry's length - 1 in 5 bits.
template <int... L>
void Dense(BitWriter& w, uint32_t) {
  w.Put(0, 1);
  w.Put(0, 1);
  (w.Put(uint64_t(L - 1), 5), ...);
}

// Lengths 1, 2, ..., n-2, n-1, n-1 for n entries: a whole code; `Change` is added to the last length.
template <int Change>
void Staircase(BitWriter& w, uint32_t entries) {
  w.Put(0, 1);
  w.Put(0, 1);
  for (uint32_t i = 0; i < entries; ++i) {
    int length = int(i + 1 < entries ? i + 1 : i) + (i + 1 == entries ? Change : 0);
    w.Put(uint64_t(length - 1), 5);
  }
}

// Sparse: 5 entries, of which the 1st, 3rd and 5th are used with lengths 1, 2 and `Third`.
template <int Third>
void Sparse(BitWriter& w, uint32_t) {
  w.Put(0, 1);
  w.Put(1, 1);
  const int lengths[5] = {1, 0, 2, 0, Third};
  for (int length : lengths) {
    w.Put(length ? 1 : 0, 1);
    if (length) w.Put(uint64_t(length - 1), 5);
  }
}

// Ordered, 4 entries from length 1: one entry of length 1, one of length 2, then `Gap` lengths with no
// entries, then `Last` entries (each count in as many bits as the entries left need).
template <int Gap, int Last>
void Ordered(BitWriter& w, uint32_t) {
  w.Put(1, 1);
  w.Put(0, 5);  // first length 1
  w.Put(1, 3);  // 4 left: 3 bits
  w.Put(1, 2);  // 3 left: 2 bits
  for (int i = 0; i < Gap; ++i) w.Put(0, 2);
  w.Put(Last, 2);
}

TEST(VorbisSetupCheckTest, CodebooksPassOnlyWithAWholePrefixCode) {
  const struct {
    const char* name;
    std::vector<uint8_t> packet;
    bool ok;
  } cases[] = {
      {"dense whole", SetupPacket(4, Dense<1, 2, 3, 3>), true},
      {"dense gap", SetupPacket(3, Dense<1, 2, 3>), false},
      {"dense over-full", SetupPacket(3, Dense<1, 1, 2>), false},
      {"one codeword", SetupPacket(1, Dense<1>), true},
      {"two 32-bit codewords (a gap)", SetupPacket(2, Dense<32, 32>), false},
      {"23 entries whole (two full reads and a part)", SetupPacket(23, Staircase<0>), true},
      {"23 entries, last one shorter", SetupPacket(23, Staircase<-1>), false},
      {"23 entries, last one longer", SetupPacket(23, Staircase<1>), false},
      {"22 entries whole (two full reads)", SetupPacket(22, Staircase<0>), true},
      {"sparse whole", SetupPacket(5, Sparse<2>), true},
      {"sparse gap", SetupPacket(5, Sparse<3>), false},
      {"ordered whole", SetupPacket(4, Ordered<0, 2>), true},
      {"ordered gap", SetupPacket(4, Ordered<1, 2>), false},
      {"ordered counts beyond the entries", SetupPacket(4, Ordered<0, 3>), false},
      {"dimension 0", SetupPacket(4, Dense<1, 2, 3, 3>, 0), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::audio::VorbisSetupCodebooksOk(c.packet.data(), c.packet.size()), c.ok) << c.name;
    // Cut anywhere before its last byte, the packet no longer reads.
    for (size_t cut = 0; c.ok && cut + 1 < c.packet.size(); ++cut)
      EXPECT_FALSE(platform::audio::VorbisSetupCodebooksOk(c.packet.data(), cut)) << c.name << " cut at " << cut;
  }
}

TEST(OggPageSizeTest, BodyLengthIsTheSumOfTheLacingValues) {
  std::vector<uint8_t> table(255);
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i * 37 + 11);
  const std::vector<uint8_t> full(255, 255);
  for (size_t count : {0, 1, 7, 8, 9, 16, 17, 254, 255}) {
    EXPECT_EQ(platform::OggBodyLength(table.data(), count),
              std::accumulate(table.begin(), table.begin() + long(count), size_t(0)))
        << count << " mixed values";
    EXPECT_EQ(platform::OggBodyLength(full.data(), count), count * 255) << count << " values of 255";
  }
}

// A page of two segments (3 and 2 bytes) and how a header read sees it whole, cut short or as no page.
TEST(OggPageSizeTest, ViewTellsWholePagesFromCutOnesAndFromJunk) {
  std::vector<uint8_t> page = {'O', 'g', 'g', 'S', 0, 2};
  page.resize(platform::OGG_PAGE_FIXED_HEADER - 1, 0);
  page.insert(page.end(), {2, 3, 2, 'a', 'b', 'c', 'd', 'e'});
  using Fit = platform::OggPageFit;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Fit fit;
  };
  auto cut = [&](size_t n) { return std::vector<uint8_t>(page.begin(), page.begin() + long(n)); };
  std::vector<uint8_t> trailing = page, otherVersion = page, otherPattern = page;
  trailing.push_back('O');
  otherVersion[4] = 1;
  otherPattern[3] = 's';
  const std::vector<Case> cases = {
      {"whole", page, Fit::WHOLE},
      {"whole, more bytes after it", trailing, Fit::WHOLE},
      {"no bytes", {}, Fit::CUT},
      {"cut inside the capture pattern", cut(3), Fit::CUT},
      {"cut inside the fixed header", cut(20), Fit::CUT},
      {"cut inside the segment table", cut(28), Fit::CUT},
      {"cut inside the body", cut(page.size() - 1), Fit::CUT},
      {"another version", otherVersion, Fit::NONE},
      {"another capture pattern", otherPattern, Fit::NONE},
      {"short junk", {'O', 'x'}, Fit::NONE},
  };
  for (const Case& c : cases) {
    platform::OggPageView view;
    EXPECT_EQ(platform::ViewOggPage(c.bytes.data(), c.bytes.size(), &view), c.fit) << c.name;
    if (c.fit != Fit::WHOLE) continue;
    EXPECT_EQ(view.headerBytes, platform::OGG_PAGE_FIXED_HEADER + 2) << c.name;
    EXPECT_EQ(view.bodyBytes, 5u) << c.name;
  }
}

}  // namespace
