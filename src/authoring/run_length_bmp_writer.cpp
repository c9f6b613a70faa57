#include "authoring/run_length_bmp_writer.h"

#include "authoring/byte_writer.h"

namespace test {

std::vector<uint8_t> EncodeRunLengthBmp(int bits, int width, int height, const std::vector<uint8_t>& codes,
                                        const std::vector<uint32_t>& palette) {
  const uint32_t pixelsAt = 14 + 40 + 4 * uint32_t(palette.size());
  ByteWriter w;
  w.Bytes("BM").U32(pixelsAt + uint32_t(codes.size())).U32(0).U32(pixelsAt);
  w.U32(40).I32(width).I32(height).U16(1).U16(uint16_t(bits)).U32(bits == 8 ? 1 : 2);
  w.U32(uint32_t(codes.size())).I32(2835).I32(2835).U32(uint32_t(palette.size())).U32(0);
  for (uint32_t colour : palette) w.U32(colour);  // blue, green, red and 0 from the low byte
  w.Bytes(codes);
  return w.Take();
}

}  // namespace test
