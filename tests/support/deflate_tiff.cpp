/*
 * Builds a little-endian RGBA TIFF by hand. The strips are compressed first, because the directory
 * stores their compressed sizes and offsets; then header, directory, side arrays and strips are
 * written in one pass. The positions are worked out before any byte is written, so the number of
 * entries and the order of the writes must agree with that arithmetic.
 */
#include "support/deflate_tiff.h"

#include <zlib.h>

#include "authoring/byte_writer.h"

namespace test {
namespace {

std::vector<uint8_t> Deflate(const uint8_t* data, size_t size) {
  // Holds the room in the buffer going in; compress2 overwrites it with the size used, to which
  // the buffer is then cut.
  uLongf packed = compressBound(uLong(size));
  std::vector<uint8_t> out(packed);
  compress2(out.data(), &packed, data, uLong(size), 9);
  out.resize(packed);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeDeflateTiff(const std::vector<uint8_t>& rgba, int width, int height,
                                       int rowsPerStrip, bool oneStream, size_t cutStream) {
  const size_t stripBytes = size_t(width) * rowsPerStrip * 4;
  const uint32_t strips = uint32_t(height / rowsPerStrip), entries = 10;
  std::vector<std::vector<uint8_t>> data;
  for (uint32_t s = 0; s < (oneStream ? 1 : strips); ++s)
    data.push_back(Deflate(rgba.data() + s * stripBytes, stripBytes));
  // Done before the directory is written, so the byte count stored there is that of the cut
  // stream.
  if (cutStream > 0 && cutStream < data[0].size()) data[0].resize(cutStream);
  // After the 8-byte header: the directory, the bits per sample, the offsets and byte counts, the strips.
  const uint32_t bits = 8 + 2 + entries * 12 + 4, offsets = bits + 8, counts = offsets + 4 * strips;
  // With 4 strips the bits are at 134, the offsets at 142, the byte counts at 158 and the first
  // strip at 174. A single strip keeps its offset and count inside the entries, so its data starts
  // at 142.
  const uint32_t first = strips == 1 ? bits + 8 : counts + 4 * strips;
  ByteWriter w;
  w.Bytes("II").U16(42).U32(8).U16(uint16_t(entries));
  auto entry = [&w](uint16_t tag, uint16_t type, uint32_t n, uint32_t value) {
    w.U16(tag).U16(type).U32(n);
    // A single 16-bit value takes the first two bytes of the four-byte field, with zeros behind
    // it.
    if (type == 3 && n == 1)
      w.U16(uint16_t(value)).U16(0);
    else
      w.U32(value);
  };
  entry(256, 4, 1, uint32_t(width));
  entry(257, 4, 1, uint32_t(height));
  entry(258, 3, 4, bits);
  entry(259, 3, 1, 8);  // deflate
  entry(262, 3, 1, 2);  // RGB
  entry(273, 4, strips, strips == 1 ? first : offsets);
  entry(277, 3, 1, 4);
  entry(278, 4, 1, uint32_t(rowsPerStrip));
  entry(279, 4, strips, strips == 1 ? uint32_t(data[0].size()) : counts);
  entry(338, 3, 1, 2);  // straight alpha
  w.U32(0).U16(8).U16(8).U16(8).U16(8);
  if (strips > 1) {
    uint32_t at = first;
    // With one shared stream the position does not advance, so each strip gets the offset `first`.
    for (uint32_t s = 0; s < strips; ++s) w.U32(at), at += oneStream ? 0 : uint32_t(data[s].size());
    for (uint32_t s = 0; s < strips; ++s) w.U32(uint32_t(data[oneStream ? 0 : s].size()));
  }
  for (const auto& strip : data) w.Bytes(strip.data(), strip.size());
  return w.Take();
}

}  // namespace test
