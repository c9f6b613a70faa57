/*
 * Turns RGBA pixels, four bytes each, into whole BMP and TIFF files in memory. The TIFF path cuts
 * the picture into blocks, makes their stored bytes, and only then writes the header and
 * directory, because the offsets and byte counts there depend on the final sizes. Width and height
 * must be positive, and the pixel vector must hold width x height x 4 bytes.
 */
#include "authoring/image_writers.h"

#include <zlib.h>

#include <algorithm>

#include "authoring/byte_writer.h"

namespace test {

std::vector<uint8_t> EncodeBmp(const std::vector<uint8_t>& rgba, int width, int height, int bits) {
  // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits take 9 bytes, so rowBytes is
  // 12 and the row ends in 3 zeros.
  const uint32_t pixelBytes = uint32_t(bits) / 8, rowBytes = (uint32_t(width) * pixelBytes + 3) & ~3u;
  const uint32_t dataBytes = rowBytes * uint32_t(height);
  ByteWriter w;
  w.Bytes("BM").U32(54 + dataBytes).U32(0).U32(54);
  w.U32(40)
      .I32(width)
      .I32(height)
      .U16(1)
      .U16(uint16_t(bits))
      .U32(0)
      .U32(dataBytes)
      .I32(2835)
      .I32(2835)
      .U32(0)
      .U32(0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = rgba.data() + (size_t(y) * width + x) * 4;
      w.U8(p[2]).U8(p[1]).U8(p[0]);
      if (bits == 32) w.U8(p[3]);
    }
    w.Fill(0, rowBytes - uint32_t(width) * pixelBytes);
  }
  return w.Take();
}

namespace {

// A rectangle of pixels in RGBA, with zeros where it reaches past the image (edge tiles).
struct Block {
  int x, y, width, height;
};

// Tiles keep their full size at the right and bottom edges, while the last strip shrinks to the
// rows left: 10 rows in strips of 4 give heights 4, 4 and 2.
std::vector<Block> TiffBlocks(int width, int height, TiffLayout layout) {
  std::vector<Block> blocks;
  if (layout.tileSide > 0) {
    for (int y = 0; y < height; y += layout.tileSide)
      for (int x = 0; x < width; x += layout.tileSide)
        blocks.push_back({x, y, layout.tileSide, layout.tileSide});
    return blocks;
  }
  const int rows = layout.rowsPerStrip > 0 ? layout.rowsPerStrip : height;
  for (int y = 0; y < height; y += rows) blocks.push_back({0, y, width, std::min(rows, height - y)});
  return blocks;
}

// A block's pixels, with zeros where it reaches past the image (edge tiles).
std::vector<uint8_t> BlockBytes(const std::vector<uint8_t>& rgba, int width, int height, const Block& b,
                                int bits) {
  ByteWriter w;
  for (int y = b.y; y < b.y + b.height; ++y)
    for (int x = b.x; x < b.x + b.width; ++x) {
      const uint8_t* p = rgba.data() + (size_t(y) * width + x) * 4;
      // Four samples of bits / 8 bytes come to bits / 2 bytes a pixel: 4 or 8.
      if (x >= width || y >= height)
        w.Fill(0, size_t(bits) / 2);
      else if (bits == 8)
        w.Bytes(p, 4);
      else
        for (int c = 0; c < 4; ++c) w.Fill(p[c], 2);
    }
  return w.Take();
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
  // compressBound gives room for the worst case; compress2 then puts the real size in packed, to
  // which the buffer is trimmed.
  uLongf packed = compressBound(uLong(data.size()));
  std::vector<uint8_t> out(packed);
  compress2(out.data(), &packed, data.data(), uLong(data.size()), 9);
  out.resize(packed);
  return out;
}

// Each block's data as the file stores it.
std::vector<std::vector<uint8_t>> TiffData(const std::vector<uint8_t>& rgba, int width, int height,
                                           const std::vector<Block>& blocks, TiffLayout layout) {
  std::vector<std::vector<uint8_t>> data;
  for (size_t i = 0; i < (layout.oneStream ? 1 : blocks.size()); ++i) {
    std::vector<uint8_t> bytes = BlockBytes(rgba, width, height, blocks[i], layout.bits);
    data.push_back(layout.deflate ? Deflate(bytes) : std::move(bytes));
  }
  // The cut comes after compression, so it shortens the stored stream, and the byte count later
  // taken from data agrees with it.
  if (layout.cutFirst > 0 && layout.cutFirst < data[0].size()) data[0].resize(layout.cutFirst);
  return data;
}

}  // namespace

std::vector<uint8_t> EncodeTiff(const std::vector<uint8_t>& rgba, int width, int height, TiffLayout layout) {
  const std::vector<Block> blocks = TiffBlocks(width, height, layout);
  const std::vector<std::vector<uint8_t>> data = TiffData(rgba, width, height, blocks, layout);
  const auto bytesOf = [&data](size_t i) { return uint32_t(data[data.size() == 1 ? 0 : i].size()); };
  const bool tiled = layout.tileSide > 0;
  const uint32_t count = uint32_t(blocks.size());
  const bool oriented = layout.orientation != 1;
  const uint16_t entries = uint16_t((tiled ? 11 : 10) + (oriented ? 1 : 0));
  // After the 8-byte header: the directory, the bits per sample, the offsets and byte counts, the pixels.
  const uint32_t bitsOffset = 8 + 2 + entries * 12 + 4;
  // A strip file without an orientation tag has 10 entries, so the bits lie at 134 and the offsets
  // at 142; with 3 strips the counts lie at 154 and the pixels at 166.
  const uint32_t offsetsOffset = bitsOffset + 8, countsOffset = offsetsOffset + 4 * count;
  const uint32_t pixelsOffset = countsOffset + 4 * count;
  ByteWriter w;
  w.Bytes("II").U16(42).U32(8);
  // A single 16-bit value fills the first half of the four-byte field; four of them do not fit, so
  // the bits per sample are given by offset.
  auto entry = [&w](uint16_t tag, uint16_t type, uint32_t n, uint32_t value) {
    w.U16(tag).U16(type).U32(n);
    if (type == 3 && n == 1)
      w.U16(uint16_t(value)).U16(0);
    else
      w.U32(value);
  };
  // One block's offset or byte count is held in the entry itself.
  const auto list = [count](uint32_t offset, uint32_t single) { return count == 1 ? single : offset; };
  w.U16(entries);
  // TIFF wants the entries in rising tag order, so a new one must go in its place and be counted
  // in entries, which also moves bitsOffset.
  entry(256, 4, 1, uint32_t(width));                                    // width
  entry(257, 4, 1, uint32_t(height));                                   // height
  entry(258, 3, 4, bitsOffset);                                         // bits per sample
  entry(259, 3, 1, layout.deflate ? 8 : 1);                             // deflate or no compression
  entry(262, 3, 1, 2);                                                  // RGB
  if (!tiled) entry(273, 4, count, list(offsetsOffset, pixelsOffset));  // strip offsets
  if (oriented) entry(274, 3, 1, uint32_t(layout.orientation));         // orientation
  entry(277, 3, 1, 4);                                                  // samples per pixel
  if (!tiled) {
    entry(278, 4, 1, uint32_t(blocks[0].height));          // rows per strip
    entry(279, 4, count, list(countsOffset, bytesOf(0)));  // strip bytes
  } else {
    entry(322, 4, 1, uint32_t(layout.tileSide));              // tile width
    entry(323, 4, 1, uint32_t(layout.tileSide));              // tile length
    entry(324, 4, count, list(offsetsOffset, pixelsOffset));  // tile offsets
    entry(325, 4, count, list(countsOffset, bytesOf(0)));     // tile bytes
  }
  entry(338, 3, 1, layout.associated ? 1 : 2);  // extra sample: associated or straight alpha
  w.U32(0);
  for (int c = 0; c < 4; ++c) w.U16(uint16_t(layout.bits));
  uint32_t at = pixelsOffset;
  // Both lists are written even for one block, whose entries do not point at them, since
  // pixelsOffset counts their bytes. With one stored stream the offset does not advance.
  for (size_t i = 0; i < count; ++i) w.U32(at), at += data.size() == 1 ? 0 : bytesOf(i);
  for (size_t i = 0; i < count; ++i) w.U32(bytesOf(i));
  for (const std::vector<uint8_t>& block : data) w.Bytes(block.data(), block.size());
  return w.Take();
}

}  // namespace test
