#include "platform/audio/vorbis_setup_check.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "platform/ogg/ogg_feed.h"

namespace platform::audio {
namespace {

uint64_t LittleEndian(uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(v);
  return v;
}

// Reads bits least significant first, as Vorbis packs them; past the end every read fails.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), bits_(uint64_t(size) * 8) {}
  // Up to 64 bits. Up to 56 come from one 8-byte load while eight bytes remain; the rest a byte at a time.
  bool Read(int count, uint64_t* value) {
    if (uint64_t(count) > Left()) return false;
    if (count <= 56 && (pos_ >> 3) + 8 <= bits_ >> 3) {
      uint64_t word;
      std::memcpy(&word, data_ + (pos_ >> 3), 8);
      word = LittleEndian(word) >> (pos_ & 7);
      *value = count == 0 ? 0 : word & (~uint64_t(0) >> (64 - count));
      pos_ += uint64_t(count);
      return true;
    }
    *value = 0;
    for (int got = 0; got < count;) {
      const int shift = int(pos_ & 7);
      const int take = std::min(8 - shift, count - got);
      *value |= uint64_t(data_[pos_ >> 3] >> shift & ((1u << take) - 1)) << got;
      got += take;
      pos_ += uint64_t(take);
    }
    return true;
  }
  bool Skip(uint64_t count) {
    if (count > Left()) return false;
    pos_ += count;
    return true;
  }
  uint64_t Left() const { return bits_ - pos_; }

 private:
  const uint8_t* data_;
  uint64_t bits_;
  uint64_t pos_ = 0;
};

int BitCount(uint64_t v) { return int(std::bit_width(v)); }

// The largest r with r^dimensions <= entries.
uint64_t Lookup1Values(uint64_t entries, uint64_t dimensions) {
  auto fits = [&](uint64_t r) {
    uint64_t p = 1;
    for (uint64_t i = 0; i < dimensions; ++i) {
      if (p > entries / r) return false;
      p *= r;
    }
    return true;
  };
  uint64_t r = 1;
  while (fits(r + 1)) ++r;
  return r;
}

constexpr uint64_t WHOLE_TREE = uint64_t(1) << 32;  // the code space, in units of a 32-bit codeword

// Ordered lengths: runs of entries of rising length. Adds the code space they use to *space.
bool ReadOrderedLengths(BitReader& in, uint64_t entries, uint64_t* space, uint64_t* used) {
  uint64_t length = 0, v = 0;
  if (!in.Read(5, &length)) return false;
  for (uint64_t entry = 0; entry < entries; ++length) {
    if (!in.Read(BitCount(entries - entry), &v) || (entry += v) > entries) return false;
    if (v == 0) continue;
    if (length + 1 > 32) return false;
    *space += v << (31 - length);
    *used += v;
    if (*space > WHOLE_TREE) return false;
  }
  return true;
}

// Unordered 5-bit lengths, each after a used flag when `sparse`, else eleven a read. A length is at most 32,
// so for at most 2^24 entries the sum cannot overflow and is checked once, at the end.
bool ReadUnorderedLengths(BitReader& in, uint64_t entries, bool sparse, uint64_t* space, uint64_t* used) {
  uint64_t v = 0;
  if (sparse) {
    for (uint64_t i = 0; i < entries; ++i) {
      if (!in.Read(1, &v)) return false;
      if (!v) continue;
      if (!in.Read(5, &v)) return false;
      *space += uint64_t(1) << (31 - v);
      ++*used;
    }
    return true;
  }
  constexpr uint64_t PER_READ = 11;
  for (uint64_t i = 0; i < entries; i += PER_READ) {
    const int n = int(std::min(PER_READ, entries - i));
    if (!in.Read(5 * n, &v)) return false;
    for (int k = 0; k < n; ++k, v >>= 5) *space += uint64_t(1) << (31 - (v & 31));
  }
  *used = entries;
  return true;
}

// Reads the codeword lengths; false when they do not make a whole prefix code: more codewords than the tree
// holds, or (with more than one codeword) a gap in it. The decoder refuses such a codebook only when it sets
// itself up, and sets up again on every later try.
bool ReadCodewordLengths(BitReader& in, uint64_t entries) {
  uint64_t space = 0;  // sum of 2^(32 - length) over the used entries
  uint64_t used = 0;
  uint64_t ordered = 0, sparse = 0;
  if (!in.Read(1, &ordered)) return false;
  if (ordered) {
    if (!ReadOrderedLengths(in, entries, &space, &used)) return false;
  } else if (!in.Read(1, &sparse) || !ReadUnorderedLengths(in, entries, sparse != 0, &space, &used)) {
    return false;
  }
  return used <= 1 || space == WHOLE_TREE;
}

bool ReadCodebook(BitReader& in) {
  uint64_t sync = 0, dimensions = 0, entries = 0, lookup = 0;
  if (!in.Read(24, &sync) || sync != 0x564342 || !in.Read(16, &dimensions) || !in.Read(24, &entries))
    return false;
  if (dimensions == 0 || !ReadCodewordLengths(in, entries) || !in.Read(4, &lookup)) return false;
  if (lookup == 0) return true;
  if (lookup > 2) return false;
  uint64_t valueBits = 0, sequence = 0;
  if (!in.Skip(64) || !in.Read(4, &valueBits) || !in.Read(1, &sequence)) return false;
  const uint64_t values = lookup == 1 ? Lookup1Values(entries, dimensions) : entries * dimensions;
  return values <= in.Left() / (valueBits + 1) && in.Skip(values * (valueBits + 1));
}


}  // namespace

bool VorbisSetupCodebooksOk(const uint8_t* packet, size_t size) {
  if (size < 7 || packet[0] != 5 || std::memcmp(packet + 1, "vorbis", 6) != 0) return false;
  BitReader in(packet + 7, size - 7);
  uint64_t count = 0;
  if (!in.Read(8, &count)) return false;
  for (uint64_t i = 0; i <= count; ++i) {
    if (!ReadCodebook(in)) return false;
  }
  return true;
}

// A Vorbis stream being read: its packets until the setup header.
struct VorbisSetupScan::Stream {
  explicit Stream(int serial) { ogg_stream_init(&state, serial); }
  ~Stream() { ogg_stream_clear(&state); }
  ogg_stream_state state;
  int packets = 0;
};

VorbisSetupScan::VorbisSetupScan() = default;
VorbisSetupScan::~VorbisSetupScan() = default;

void VorbisSetupScan::Page(ogg_page& page) {
  if (ogg_page_bos(&page) && page.body_len >= 7 && std::memcmp(page.body, "\x01vorbis", 7) == 0)
    streams_.push_back(std::make_unique<Stream>(ogg_page_serialno(&page)));
  for (auto& stream : streams_) {
    if (!ok_ || stream->packets >= 3 || ogg_stream_pagein(&stream->state, &page) != 0) continue;
    ogg_packet packet;
    while (ok_ && stream->packets < 3 && ogg_stream_packetout(&stream->state, &packet) == 1) {
      if (++stream->packets == 3) ok_ = VorbisSetupCodebooksOk(packet.packet, size_t(packet.bytes));
    }
  }
}

bool VorbisImageSetupsOk(const std::vector<uint8_t>& image, size_t from) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  VorbisSetupScan scan;
  size_t fed = std::min(from, image.size());
  ogg_page page;
  while (scan.Ok()) {
    const int got = ogg_sync_pageout(&sync, &page);
    if (got == 0) {  // more bytes wanted
      if (!FeedOggSync(&sync, image.data(), image.size(), &fed)) break;
      continue;
    }
    if (got > 0) scan.Page(page);  // below 0: bytes skipped up to the next page
  }
  ogg_sync_clear(&sync);
  return scan.Ok();
}

}  // namespace platform::audio
