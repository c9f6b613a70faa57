/*
 * Scans an Ogg file held in memory for whole pages and reads or patches them in place. Pages does
 * the scan for the other functions, which turn its spans into packet offsets or rewrite header
 * fields; a changed page needs its checksum set again afterwards.
 */
#include "authoring/ogg_pages.h"

#include <ogg/ogg.h>

#include <cstring>

namespace test {
namespace {

struct PageSpan {
  size_t start, headerLen, bodyLen;
};

// The whole pages of the image, found by their capture pattern (checksums are not checked).
std::vector<PageSpan> Pages(const std::vector<uint8_t>& image) {
  std::vector<PageSpan> pages;
  size_t pos = 0;
  while (pos + 27 <= image.size()) {
    // Bytes that do not start a page are stepped over one at a time, so the scan picks up again
    // after junk.
    if (std::memcmp(image.data() + pos, "OggS", 4) != 0) {
      ++pos;
      continue;
    }
    const size_t headerLen = 27 + size_t(image[pos + 26]);
    if (pos + headerLen > image.size()) break;
    size_t bodyLen = 0;
    for (size_t i = 27; i < headerLen; ++i) bodyLen += image[pos + i];
    // A page cut short by the end of the image ends the scan and is not listed.
    if (pos + headerLen + bodyLen > image.size()) break;
    pages.push_back({pos, headerLen, bodyLen});
    pos += headerLen + bodyLen;
  }
  return pages;
}

void SetChecksum(std::vector<uint8_t>* image, const PageSpan& span) {
  uint8_t* h = image->data() + span.start;
  ogg_page page{h, long(span.headerLen), h + span.headerLen, long(span.bodyLen)};
  ogg_page_checksum_set(&page);  // writes into the header in place
}

}  // namespace

std::vector<OggPacketStart> OggPacketStarts(const std::vector<uint8_t>& image) {
  std::vector<OggPacketStart> packets;
  for (const PageSpan& page : Pages(image)) {
    const uint8_t* h = image.data() + page.start;
    const uint32_t serial =
        uint32_t(h[14]) | uint32_t(h[15]) << 8 | uint32_t(h[16]) << 16 | uint32_t(h[17]) << 24;
    bool atStart = (h[5] & 1) == 0;  // the first segment continues a packet of an earlier page
    size_t offset = page.start + page.headerLen;
    for (size_t i = 27; i < page.headerLen; ++i) {
      if (atStart) packets.push_back({serial, offset});
      offset += h[i];
      // A length of 255 means the packet goes on: 600 bytes are stored as 255, 255, 90, so the
      // next packet starts after the 90.
      atStart = h[i] < 255;
    }
  }
  return packets;
}

size_t OggPacketOffset(const std::vector<uint8_t>& image, const char* magic, size_t magicSize, int index) {
  const std::vector<OggPacketStart> packets = OggPacketStarts(image);
  for (const OggPacketStart& first : packets) {
    if (first.offset + magicSize > image.size() || std::memcmp(image.data() + first.offset, magic, magicSize))
      continue;
    for (const OggPacketStart& p : packets) {
      // The index counts down only on packets of the matching stream, in page order.
      if (p.serial == first.serial && index-- == 0) return p.offset;
    }
    return 0;
  }
  // Zero cannot be a real packet's offset, since a page header comes before the first packet.
  return 0;
}

void SetOggChecksums(std::vector<uint8_t>* image) {
  for (const PageSpan& span : Pages(*image)) SetChecksum(image, span);
}

bool SetLastOggGranule(std::vector<uint8_t>* image, int64_t granule) {
  const std::vector<PageSpan> pages = Pages(*image);
  if (pages.empty()) return false;
  // The granule fills header bytes 6 to 13, lowest byte first.
  for (int i = 0; i < 8; ++i) (*image)[pages.back().start + 6 + i] = uint8_t(uint64_t(granule) >> (8 * i));
  SetChecksum(image, pages.back());
  return true;
}

}  // namespace test
