/*
 * Builds PNG and TIFF files in memory for tests. Samples come from one formula by default, so a
 * test can work out the expected pixels for itself. PNGs are made either through libpng, for many
 * layouts, or by hand over zlib, where the caller controls the IDAT chunks and learns where each
 * row ends. TIFFs go through libtiff, whose callbacks share a byte buffer and a position. Other
 * functions work on finished files: they look up chunk ends or strip offsets, or move a TIFF's
 * directory to the front.
 */
#include "image_test_files.h"

#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace test {
namespace {

// The pointer given to png_set_write_fn comes back through png_get_io_ptr; here it is the output
// vector, which grows with each piece libpng hands over.
void AppendToVector(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
// The bytes are already in the vector, so there is nothing to flush.
void NoFlush(png_structp) {}

// Grey and palette images both end in the default case, with one sample a pixel.
int PngChannels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGBA:
      return 4;
    default:
      return 1;
  }
}

// One row of samples packed at the bit depth (big-endian 16-bit samples; low depths from the high bits).
std::vector<uint8_t> PngRow(const PngSpec& spec, int y) {
  const int channels = PngChannels(spec.colourType), bits = spec.bitDepth;
  // Rounds up to whole bytes: 5 samples of 2 bits are 10 bits and take 2 bytes. The row starts as
  // zeros because samples below 8 bits are ORed into it.
  std::vector<uint8_t> row((size_t(spec.width) * channels * bits + 7) / 8);
  for (int x = 0; x < spec.width; ++x)
    for (int c = 0; c < channels; ++c) {
      const size_t i = size_t(x) * channels + c;
      const uint8_t v = SampleAt(x, y, c);
      // At 16 bits the byte is stored twice, so the value is v * 257 in either byte order. Below 8
      // bits the top bits of v are kept and placed from the left: with 2 bits, sample 1 is shifted
      // left by 8 - 2 - 2 = 4 and lands just after sample 0.
      if (bits == 16)
        row[i * 2] = row[i * 2 + 1] = v;
      else if (bits == 8)
        row[i] = v;
      else
        row[i * bits / 8] |= uint8_t((v >> (8 - bits)) << (8 - bits - int(i * bits % 8)));
    }
  return row;
}

void SetPngChunks(png_structp png, png_infop info, const PngSpec& spec) {
  png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // A gamma of 0 means that no gAMA chunk is written.
  if (spec.gamma) png_set_gAMA_fixed(png, info, spec.gamma);
  if (spec.colourType == PNG_COLOR_TYPE_PALETTE) {
    // All 256 entries are filled, but just the first 1 << bitDepth are written, so 16 at 4 bits.
    // Entry 40 is (40, 215, 24), as 40 * 7 = 280 wraps to 24, and its alpha equals its index.
    png_color palette[256];
    png_byte alpha[256];
    for (int i = 0; i < 256; ++i)
      palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)}, alpha[i] = uint8_t(i);
    png_set_PLTE(png, info, palette, 1 << spec.bitDepth);
    if (spec.transparency) png_set_tRNS(png, info, alpha, 1 << spec.bitDepth, nullptr);
  } else if (spec.transparency) {
    // Without a palette, transparency is one colour key. The fields are palette index (unused
    // here), red, green, blue and grey; at 8 bits the key is the colour of pixel (0, 0), so that
    // this pixel matches.
    png_color_16 colour{0, SampleAt(0, 0, 0), SampleAt(0, 0, 1), SampleAt(0, 0, 2), SampleAt(0, 0, 0)};
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
}

// TIFFs written and read over a growing memory buffer.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  // May lie past the end of the bytes after a seek; a read there gives nothing and a write fills
  // the gap.
  toff_t pos = 0;
};
tsize_t MemRead(thandle_t h, tdata_t buf, tsize_t n) {
  auto* f = static_cast<MemoryFile*>(h);
  // The position is checked first because the subtraction is unsigned and would wrap past the end.
  // Near the end the read is short: at position 8 of 10 bytes, a request for 4 returns 2.
  const size_t count = f->pos >= f->bytes.size() ? 0 : std::min<size_t>(size_t(n), f->bytes.size() - f->pos);
  if (count) std::memcpy(buf, f->bytes.data() + f->pos, count);
  f->pos += count;
  return tsize_t(count);
}
tsize_t MemWrite(thandle_t h, tdata_t buf, tsize_t n) {
  auto* f = static_cast<MemoryFile*>(h);
  // Grows the buffer just enough, and the new bytes are zero: writing 4 bytes at 20 into a file of
  // 8 gives 24 bytes with zeros from 8 to 19. Writing inside the file overwrites without changing
  // its size.
  if (f->bytes.size() < f->pos + size_t(n)) f->bytes.resize(f->pos + size_t(n));
  std::memcpy(f->bytes.data() + f->pos, buf, size_t(n));
  f->pos += toff_t(n);
  return n;
}
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  // Any whence other than SEEK_CUR and SEEK_END counts from the start. The offset type is
  // unsigned, so a step backwards works through wraparound in the addition.
  f->pos = (whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->bytes.size() : 0) + off;
  return f->pos;
}
// The buffer belongs to the caller, who reads it after the file is closed, so nothing is freed
// here.
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
// Returning 0 tells libtiff that the file cannot be mapped, so it reads through MemRead instead.
int MemMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void MemUnmap(thandle_t, tdata_t, toff_t) {}

// The handle keeps a pointer to the MemoryFile, which must therefore outlive it.
TIFF* OpenMemory(MemoryFile* file, const char* mode) {
  return TIFFClientOpen("memory", mode, file, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap,
                        MemUnmap);
}

}  // namespace

// The sum wraps at 256: x = 10, y = 5, c = 1 gives 130 + 145 + 71 + 1 = 347, so 91. The different
// factors make swapped axes or channels show up, and the x * y term breaks the even slope.
uint8_t SampleAt(int x, int y, int c) { return uint8_t(x * 13 + y * 29 + c * 71 + (x * y) % 7); }

std::vector<uint8_t> WritePng(const PngSpec& spec) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::vector<uint8_t>> rows;
  // The rows are built before setjmp, since a jump out of libpng would skip the destructors of
  // vectors created after it.
  for (int y = 0; y < spec.height; ++y) rows.push_back(PngRow(spec, y));
  // setjmp returns 0 the first time. When libpng reports an error it jumps back here with another
  // value, and the else branch drops the partial file, so a caller sees failure as an empty
  // vector.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &out, AppendToVector, NoFlush);
    SetPngChunks(png, info, spec);
    png_write_info(png, info);
    // Gives 7 passes for an interlaced image and 1 otherwise. Every pass is handed all the full
    // rows, and libpng picks out the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
      for (auto& row : rows) png_write_row(png, row.data());
    png_write_end(png, nullptr);
  } else {
    out.clear();
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

namespace {

// PNG stores its integers with the highest byte first.
void Be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Be32(out, uint32_t(data.size()));
  // Marks the place behind the length field, because the CRC covers the type and the data but not
  // the length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Be32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Compresses `in` with `flush`, appending to `data`.
void Compress(std::vector<uint8_t>& data, z_stream& z, std::vector<uint8_t> in, int flush) {
  std::vector<uint8_t> buffer(1 << 16);
  z.next_in = in.data();
  z.avail_in = uInt(in.size());
  // A completely filled buffer may mean that zlib has more to give, so the loop ends when some
  // space is left over.
  do {
    z.next_out = buffer.data();
    z.avail_out = uInt(buffer.size());
    deflate(&z, flush);
    data.insert(data.end(), buffer.data(), z.next_out);
  } while (z.avail_out == 0);
}

// IDAT chunks of `rowsPerChunk` rows (0: every row in one chunk, the stream's end too) and where each row's
// data ends in the file.
struct IdatWriter {
  std::vector<uint8_t>& out;
  int rowsPerChunk;
  // May be null when the caller does not need the positions.
  std::vector<size_t>* rowEnds;
  std::vector<uint8_t> pending;
  // Offsets within pending; they become file offsets in Flush, when the start of the chunk is
  // known.
  std::vector<size_t> pendingEnds;
  int rows = 0;

  void Row(z_stream& z, std::vector<uint8_t> row) {
    // The sync flush pushes out everything compressed so far up to a byte boundary, so a decoder
    // that has the file up to this point can produce the whole row.
    Compress(pending, z, std::move(row), Z_SYNC_FLUSH);
    pendingEnds.push_back(pending.size());
    // With 2 rows a chunk, chunks are closed after rows 2, 4 and so on. The count runs on through
    // the interlace passes.
    if (rowsPerChunk > 0 && ++rows % rowsPerChunk == 0) Flush();
  }
  void End(z_stream& z) {
    // With a row limit set, the remaining rows go out first and the end of the zlib stream gets an
    // IDAT chunk of its own. With 0 the rows are still pending and share one chunk with the end.
    if (rowsPerChunk > 0) Flush();
    Compress(pending, z, {}, Z_FINISH);
    Flush();
  }
  void Flush() {
    // Nothing is pending when the row count is an exact multiple of the limit, and an empty chunk
    // is not wanted then.
    if (pending.empty()) return;
    // Must run before AppendChunk lengthens the output. The 8 covers the chunk's length and type:
    // with 33 bytes written, a row ending at 20 in pending ends at 61 in the file.
    if (rowEnds)
      for (size_t end : pendingEnds) rowEnds->push_back(out.size() + 8 + end);
    AppendChunk(out, "IDAT", pending);
    pending.clear();
    pendingEnds.clear();
  }
};

// First column and row of an interlace pass, and the steps between its pixels.
struct Pass {
  int x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
// A plain image is treated as a single pass over every pixel, so both kinds share one loop.
constexpr Pass kWhole = {0, 0, 1, 1};

}  // namespace

std::vector<uint8_t> WriteRowChunkedPng(int width, int height, bool interlaced, int rowsPerChunk,
                                        std::vector<size_t>* rowEnds) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, header;
  Be32(header, uint32_t(width));
  Be32(header, uint32_t(height));
  // 8 bits a sample, colour type 6 (RGBA), the standard compression and filter methods, then the
  // interlace method.
  header.insert(header.end(), {8, 6, 0, 0, uint8_t(interlaced ? 1 : 0)});
  AppendChunk(out, "IHDR", header);
  z_stream z{};
  deflateInit(&z, Z_DEFAULT_COMPRESSION);
  IdatWriter idat{out, rowsPerChunk, rowEnds};
  for (const Pass& pass : interlaced ? std::vector<Pass>(kAdam7, kAdam7 + 7) : std::vector<Pass>{kWhole}) {
    // A pass without columns has no rows in the file, not even filter bytes: at width 4 the second
    // pass, starting at x = 4, is left out. A pass without rows ends by itself in the loop below.
    if (pass.x0 >= width) continue;
    for (int y = pass.y0; y < height; y += pass.dy) {
      std::vector<uint8_t> row = {0};  // no filter
      for (int x = pass.x0; x < width; x += pass.dx)
        for (int c = 0; c < 4; ++c) row.push_back(SampleAt(x, y, c));
      idat.Row(z, std::move(row));
    }
  }
  idat.End(z);
  deflateEnd(&z);
  AppendChunk(out, "IEND", {});
  return out;
}

// Returns the offset just behind the CRC of each chunk of the given type, which must be four
// letters long.
std::vector<size_t> PngChunkEnds(const std::vector<uint8_t>& png, const std::string& type) {
  std::vector<size_t> ends;
  // Starts behind the 8-byte signature. A chunk takes 12 bytes besides its data (length, type and
  // CRC), so the position moves on even for an empty one.
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length =
        size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
    const size_t end = at + 12 + length;
    if (std::memcmp(png.data() + at + 4, type.data(), 4) == 0) ends.push_back(end);
    at = end;
  }
  return ends;
}

namespace {

// The samples of the `width` x `rows` region at (`left`, `top`), at the spec's depth in the machine's order;
// past the picture's edge, 0.
std::vector<uint8_t> TiffSamples(const TiffSpec& spec, int left, int top, int width, int rows) {
  const int bytes = spec.bitsPerSample / 8;
  std::vector<uint8_t> out(size_t(width) * rows * spec.samples * bytes, 0);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < spec.samples; ++c) {
        const int px = left + x, py = top + y;
        // Tiles at the right and bottom edges reach past the picture; those samples keep the 0
        // from the allocation.
        if (px >= spec.width || py >= spec.height) continue;
        // Given values are indexed over the whole picture and not over the region, with the
        // samples of a pixel side by side.
        const size_t i = (size_t(py) * spec.width + px) * spec.samples + c;
        const uint8_t v = spec.values.empty() ? SampleAt(px, py, c) : spec.values[i];
        // Multiplying by 257 spreads 8 bits over the full 16-bit range, so 255 becomes 65535.
        // Explicit wide values replace this.
        const uint16_t wide = spec.wideValues.empty() ? uint16_t(v * 257) : spec.wideValues[i];
        uint8_t* to = out.data() + ((size_t(y) * width + x) * spec.samples + c) * bytes;
        if (bytes == 1)
          *to = v;
        else
          std::memcpy(to, &wide, 2);
      }
  return out;
}

void SetTiffTags(TIFF* tif, const TiffSpec& spec) {
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(spec.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(spec.height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(spec.bitsPerSample));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(spec.samples));
  // A negative photometric asks for a choice by sample count: RGB from three samples up, grey
  // below that.
  const int photometric = spec.photometric >= 0 ? spec.photometric
                          : spec.samples >= 3   ? PHOTOMETRIC_RGB
                                                : PHOTOMETRIC_MINISBLACK;
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(photometric));
  if (photometric == PHOTOMETRIC_PALETTE) {
    // The shift decides how the 16-bit colour map is scaled: with 8, entry 40 has red 10240, with
    // 0 it stays 40. Blue is the same in all entries.
    std::vector<uint16_t> r(256), g(256), b(256, uint16_t(128 << spec.paletteShift));
    for (int i = 0; i < 256; ++i)
      r[size_t(i)] = uint16_t(i << spec.paletteShift),
      g[size_t(i)] = uint16_t((255 - i) << spec.paletteShift);
    TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  }
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, spec.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  if (spec.tileSide > 0) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(spec.tileSide));
    TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(spec.tileSide));
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(spec.rowsPerStrip));
  }
  TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(spec.compression));
  // Declares one extra sample on top of 1, 3 or 4 colour samples. A negative kind leaves the tag
  // out, so the file does not say what that sample means.
  if ((spec.samples == 4 || spec.samples == 2 || spec.samples == 5) && spec.alphaKind >= 0) {
    const uint16_t kind = uint16_t(spec.alphaKind);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  // 1 is the default orientation, so the tag is written for other values alone.
  if (spec.orientation != 1) TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(spec.orientation));
}

// Sample `plane` of each pixel of `samples` (of `count` samples a pixel, `bytes` bytes each), or all of them
// when the samples of a pixel are stored together (`plane` -1).
std::vector<uint8_t> Plane(const std::vector<uint8_t>& samples, int count, int bytes, int plane) {
  if (plane < 0) return samples;
  std::vector<uint8_t> out;
  // With 3 samples of 2 bytes, plane 1 starts at byte 2 and moves on by 6, taking 2 bytes each
  // time.
  for (size_t at = size_t(plane) * bytes; at < samples.size(); at += size_t(count) * bytes)
    out.insert(out.end(), samples.begin() + long(at), samples.begin() + long(at) + bytes);
  return out;
}

}  // namespace

// Returns an empty vector when libtiff cannot open the buffer. The tags are set before any pixels,
// since libtiff needs them to lay out the data.
std::vector<uint8_t> WriteTiff(const TiffSpec& spec) {
  MemoryFile file;
  TIFF* tif = OpenMemory(&file, spec.bigTiff ? "w8" : "w");
  if (!tif) return {};
  SetTiffTags(tif, spec);
  const int bytes = spec.bitsPerSample / 8;
  // Samples stored together take a single round with plane -1; separate planes take one round for
  // each sample, from 0 up.
  for (int plane = spec.separate ? 0 : -1; plane < (spec.separate ? spec.samples : 0); ++plane) {
    const uint16_t sample = uint16_t(std::max(plane, 0));
    if (spec.tileSide > 0) {
      for (int top = 0; top < spec.height; top += spec.tileSide)
        for (int left = 0; left < spec.width; left += spec.tileSide) {
          // Edge tiles are written at full size like the others, with zeros outside the picture.
          std::vector<uint8_t> tile =
              Plane(TiffSamples(spec, left, top, spec.tileSide, spec.tileSide), spec.samples, bytes, plane);
          TIFFWriteTile(tif, tile.data(), uint32_t(left), uint32_t(top), 0, sample);
        }
    } else {
      for (int y = 0; y < spec.height; ++y) {
        std::vector<uint8_t> line = Plane(TiffSamples(spec, 0, y, spec.width, 1), spec.samples, bytes, plane);
        TIFFWriteScanline(tif, line.data(), uint32_t(y), sample);
      }
    }
  }
  // Closing writes the directory, so the bytes are complete only after this.
  TIFFClose(tif);
  return file.bytes;
}

// Takes one byte a pixel, non-zero for black, and packs it to one bit for the fax compression.
std::vector<uint8_t> WriteGroup4Tiff(int width, int height, const std::vector<uint8_t>& black) {
  MemoryFile file;
  TIFF* tif = OpenMemory(&file, "w");
  if (!tif) return {};
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
  // With this setting a 1 bit is black, which matches how the lines are packed below.
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
  TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_CCITTFAX4));
  std::vector<uint8_t> line(size_t(width + 7) / 8);
  for (int y = 0; y < height; ++y) {
    // The line buffer is reused and bits are ORed into it, so the last row must be cleared first.
    // Pixel 10 sets 0x80 >> 2 = 0x20 in byte 1.
    std::fill(line.begin(), line.end(), 0);
    for (int x = 0; x < width; ++x)
      if (black[size_t(y) * width + x]) line[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    TIFFWriteScanline(tif, line.data(), uint32_t(y), 0);
  }
  TIFFClose(tif);
  return file.bytes;
}

namespace {

uint32_t Le(const std::vector<uint8_t>& b, size_t at, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= uint32_t(b[at + i]) << (8 * i);
  return v;
}
void PutLe(std::vector<uint8_t>& b, size_t at, size_t width, uint32_t v) {
  for (size_t i = 0; i < width; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

// Moves everything from the directory to the end of the file right behind the 8-byte header, and
// the pixel data after that. It expects a little-endian classic TIFF with one directory, behind
// the pixel data, and with its outside values behind it. For 1000 bytes with the directory at 800,
// a value at 900 moves to 108 and a strip at 8 moves to 208.
std::vector<uint8_t> DirectoryFirst(const std::vector<uint8_t>& tiff) {
  const uint32_t directory = Le(tiff, 4, 4), moved = uint32_t(tiff.size()) - directory;
  std::vector<uint8_t> out(tiff.begin(), tiff.begin() + 8);
  out.insert(out.end(), tiff.begin() + directory, tiff.end());
  out.insert(out.end(), tiff.begin() + 8, tiff.begin() + directory);
  PutLe(out, 4, 4, 8);
  // Bytes for one value, indexed by TIFF field type. Types past the table get width 0, which
  // leaves their entries unchanged.
  constexpr size_t kTypeBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  const size_t entries = Le(out, 8, 2);
  // The entries start at 10, behind the header and the 2-byte entry count, and take 12 bytes each.
  for (size_t e = 10; e < 10 + entries * 12; e += 12) {
    const uint32_t tag = Le(out, e, 2), type = Le(out, e + 2, 2), count = Le(out, e + 4, 4);
    const size_t width = type < 13 ? kTypeBytes[type] : 0;
    // Up to 4 bytes of values sit in the entry itself, so a single 4-byte offset is inline while
    // two are stored elsewhere.
    const bool outside = size_t(count) * width > 4;
    if (outside) PutLe(out, e + 8, 4, Le(out, e + 8, 4) - directory + 8);  // the values moved with it
    if (tag != 273 && tag != 324) continue;  // strip or tile offsets: the data moved after it
    // Reads the entry again after the correction above, so this is already the place of the values
    // in the new file.
    const size_t at = outside ? Le(out, e + 8, 4) : e + 8;
    for (uint32_t i = 0; i < count; ++i)
      PutLe(out, at + i * width, width, Le(out, at + i * width, width) + moved);
  }
  return out;
}

// Gives the file offset of each tile or strip in libtiff's order, or an empty list when the file
// does not open.
std::vector<uint64_t> TiffStripOffsets(const std::vector<uint8_t>& tiff) {
  // Works on a copy of the bytes, since MemoryFile owns its buffer.
  MemoryFile file{tiff, 0};
  TIFF* tif = OpenMemory(&file, "r");
  if (!tif) return {};
  std::vector<uint64_t> offsets;
  const uint32_t count = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  for (uint32_t s = 0; s < count; ++s) offsets.push_back(TIFFGetStrileOffset(tif, s));
  TIFFClose(tif);
  return offsets;
}

}  // namespace test
