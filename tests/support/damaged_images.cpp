#include "support/damaged_images.h"

#include <algorithm>

#include "platform/graphics/internal/jpeg_codec.h"

namespace test {

std::vector<uint8_t> JpegClaiming(int width, int height) {
  std::vector<uint8_t> rgba(16 * 16 * 4, 128), jpeg;
  if (!platform::graphics::EncodeJpeg(rgba.data(), 16, 16, 90, &jpeg)) return {};
  // The baseline frame header: marker, length (2 bytes), precision, then height and width, big-endian.
  for (size_t i = 0; i + 9 <= jpeg.size(); ++i) {
    if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xC0) continue;
    jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
    jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
    return jpeg;
  }
  return {};
}

std::vector<uint8_t> TiffCutAfterBlocks(int width, int height, TiffLayout layout, size_t kept) {
  std::vector<uint8_t> tiff = EncodeTiff(std::vector<uint8_t>(size_t(width) * height * 4, 0), width, height, layout);
  // The pixels come last, block after block; all but the last block have the first one's size.
  size_t blocks = 1, blockBytes = size_t(width) * height * 4;
  if (layout.tileSide > 0) {
    const size_t across = (size_t(width) + layout.tileSide - 1) / layout.tileSide;
    const size_t down = (size_t(height) + layout.tileSide - 1) / layout.tileSide;
    blocks = across * down, blockBytes = size_t(layout.tileSide) * layout.tileSide * 4;
  } else if (layout.rowsPerStrip > 0) {
    blocks = (size_t(height) + layout.rowsPerStrip - 1) / layout.rowsPerStrip;
    blockBytes = size_t(width) * std::min(layout.rowsPerStrip, height) * 4;
  }
  const size_t pixelBytes = layout.tileSide > 0 ? blocks * blockBytes : size_t(width) * height * 4;
  tiff.resize(tiff.size() - pixelBytes + std::min(kept, blocks) * blockBytes);
  return tiff;
}

}  // namespace test
