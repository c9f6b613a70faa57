#include "authoring/image_writers.h"

#include "authoring/byte_writer.h"

namespace test {

std::vector<uint8_t> EncodeBmp(const std::vector<uint8_t>& rgba, int width, int height) {
  const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
  ByteWriter w;
  w.Bytes("BM").U32(54 + rowBytes * height).U32(0).U32(54);
  w.U32(40)
      .I32(width)
      .I32(height)
      .U16(1)
      .U16(24)
      .U32(0)
      .U32(rowBytes * height)
      .I32(2835)
      .I32(2835)
      .U32(0)
      .U32(0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = rgba.data() + (size_t(y) * width + x) * 4;
      w.U8(p[2]).U8(p[1]).U8(p[0]);
    }
    w.Fill(0, rowBytes - uint32_t(width) * 3);
  }
  return w.Take();
}

std::vector<uint8_t> EncodeTiff(const std::vector<uint8_t>& rgba, int width, int height) {
  ByteWriter w;
  const uint32_t pixelOffset = 8;
  const uint32_t pixelBytes = uint32_t(rgba.size());
  const uint32_t ifdOffset = pixelOffset + pixelBytes;
  const uint16_t entries = 10;
  const uint32_t bitsOffset = ifdOffset + 2 + entries * 12 + 4;
  w.Bytes("II").U16(42).U32(ifdOffset).Bytes(rgba);
  auto entry = [&w](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    w.U16(tag).U16(type).U32(count);
    if (type == 3 && count == 1)
      w.U16(uint16_t(value)).U16(0);
    else
      w.U32(value);
  };
  w.U16(entries);
  entry(256, 4, 1, uint32_t(width));   // width
  entry(257, 4, 1, uint32_t(height));  // height
  entry(258, 3, 4, bitsOffset);        // bits per sample
  entry(259, 3, 1, 1);                 // no compression
  entry(262, 3, 1, 2);                 // RGB
  entry(273, 4, 1, pixelOffset);       // strip offset
  entry(277, 3, 1, 4);                 // samples per pixel
  entry(278, 4, 1, uint32_t(height));  // rows per strip
  entry(279, 4, 1, pixelBytes);        // strip bytes
  entry(338, 3, 1, 2);                 // extra sample: straight alpha
  w.U32(0);
  w.U16(8).U16(8).U16(8).U16(8);
  return w.Take();
}

}  // namespace test
