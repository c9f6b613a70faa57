/*
 * Builds run-length BMP files in two separate steps. RunLengthCodes turns rows of palette indices
 * into codes, and EncodeRunLengthBmp puts the headers and palette before the codes it is handed,
 * using them as they stand.
 */
#include "authoring/run_length_bmp_writer.h"

#include <algorithm>

#include "authoring/byte_writer.h"

namespace test {

std::vector<uint8_t> EncodeRunLengthBmp(int bits, int width, int height, const std::vector<uint8_t>& codes,
                                        const std::vector<uint32_t>& palette) {
  // The pixel data starts after the 14-byte file header, the 40-byte info header and the palette:
  // 16 colours give 118.
  const uint32_t pixelsAt = 14 + 40 + 4 * uint32_t(palette.size());
  ByteWriter w;
  w.Bytes("BM").U32(pixelsAt + uint32_t(codes.size())).U32(0).U32(pixelsAt);
  w.U32(40).I32(width).I32(height).U16(1).U16(uint16_t(bits)).U32(bits == 8 ? 1 : 2);
  w.U32(uint32_t(codes.size())).I32(2835).I32(2835).U32(uint32_t(palette.size())).U32(0);
  for (uint32_t colour : palette) w.U32(colour);  // blue, green, red and 0 from the low byte
  w.Bytes(codes);
  return w.Take();
}

std::vector<uint8_t> RunLengthCodes(int bits, int codedWidth, const std::vector<std::vector<uint8_t>>& rows,
                                    bool endCode) {
  std::vector<uint8_t> codes;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<uint8_t> row = rows[r];
    row.resize(std::max(row.size(), size_t(codedWidth)), 0);
    // A run of 300 equal pixels comes out as two codes, of 255 and 45.
    for (size_t x = 0; x < row.size();) {
      size_t n = 1;
      while (x + n < row.size() && n < 255 && row[x + n] == row[x]) ++n;
      codes.push_back(uint8_t(n));
      codes.push_back(bits == 8 ? row[x] : uint8_t(row[x] << 4 | row[x]));
      x += n;
    }
    if (r + 1 < rows.size()) codes.insert(codes.end(), {0, 0});
  }
  if (endCode) codes.insert(codes.end(), {0, 1});
  return codes;
}

}  // namespace test
