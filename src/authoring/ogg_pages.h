#pragma once
// Finding and patching the packets of written Ogg files, for fixtures that damage one packet.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test {

struct OggPacketStart {
  uint32_t serial;
  size_t offset;  // of the packet's first byte in the image
};

// Every packet of every stream in page order; a packet continued over pages is listed where it starts.
std::vector<OggPacketStart> OggPacketStarts(const std::vector<uint8_t>& image);
// The offset of packet `index` (0 first) of the stream whose first packet begins with `magic`; 0 when none.
size_t OggPacketOffset(const std::vector<uint8_t>& image, const char* magic, size_t magicSize, int index);
// Sets the position (granule) of the image's last whole page and its checksum; false without pages.
bool SetLastOggGranule(std::vector<uint8_t>* image, int64_t granule);
// Recomputes the checksum of every whole page, after bytes of the image were changed in place.
void SetOggChecksums(std::vector<uint8_t>* image);

}  // namespace test
