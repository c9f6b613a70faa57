#pragma once
// PNG and TIFF files of chosen layouts for the decoder tests, written with libpng and libtiff, with their
// sample values made by a formula so that every row differs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct PngSpec {
  int width = 8, height = 8;
  int colourType = 6;  // libpng's PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int bitDepth = 8;
  bool interlaced = false;
  int gamma = 0;              // gAMA in units of 1/100000 (0: no chunk)
  bool transparency = false;  // a tRNS chunk (a palette's: each entry's alpha is its index)
};

// The PNG, written by libpng.
std::vector<uint8_t> WritePng(const PngSpec& spec);
// An 8-bit RGBA PNG whose image data is flushed (zlib's sync flush) after each row of each pass, so that the
// bytes up to a row's end decode every row up to it. The rows go into IDAT chunks of `rowsPerChunk` rows and
// one more IDAT ends the stream; with 0, one IDAT holds the whole stream. `rowEnds` (when given) receives
// where each row's data ends in the file, in the order the rows were written.
std::vector<uint8_t> WriteRowChunkedPng(int width, int height, bool interlaced, int rowsPerChunk = 1,
                                        std::vector<size_t>* rowEnds = nullptr);
// Where each chunk of `type` ends in the file, in file order.
std::vector<size_t> PngChunkEnds(const std::vector<uint8_t>& png, const std::string& type);

struct TiffSpec {
  int width = 8, height = 8;
  int samples = 4;  // 4 RGBA (straight alpha), 3 RGB, 1 grey
  int bitsPerSample = 8;
  int rowsPerStrip = 1;
  int compression = 8;   // libtiff's COMPRESSION_*: 1 none, 8 deflate
  int photometric = -1;  // libtiff's PHOTOMETRIC_* (-1: RGB for 3 or 4 samples, else grey, black at 0)
  int paletteShift = 8;  // a palette's entry i is (i, 255 - i, 128) shifted left by this (0: 8-bit entries)
  int alphaKind = 2;     // ExtraSamples of a 2-, 4- or 5-sample file: 2 straight alpha, 1 associated, 0
                      // unspecified data, -1 no tag written
  int orientation = 1;          // the Orientation tag (1: none written, row 0 the top, column 0 the left)
  std::vector<uint8_t> values;  // 8-bit samples to write, row after row (empty: SampleAt's)
  std::vector<uint16_t> wideValues;  // 16-bit samples to write instead of `values` x 257
  int tileSide = 0;                  // square tiles of this side instead of strips
  bool separate = false;             // each sample in planes of its own, plane after plane
  bool bigTiff = false;              // BigTIFF instead of classic TIFF
};

// The TIFF, strips (or tiles, in their order) before the directory and its tags. An alpha sample is
// written for 2, 4 (RGBA) and 5 (CMYK and alpha) samples.
std::vector<uint8_t> WriteTiff(const TiffSpec& spec);
// The classic little-endian TIFF that libtiff wrote (its strips or tiles, then its directory and the values
// it points at) with the directory and its values moved before the strips, so that cutting the file cuts
// the strips.
std::vector<uint8_t> DirectoryFirst(const std::vector<uint8_t>& tiff);
// A 1-bit TIFF of one strip coded by CCITT Group 4 (white at 0, as fax pictures are), pixel (x, y) black
// where `black[y * width + x]` is not 0.
std::vector<uint8_t> WriteGroup4Tiff(int width, int height, const std::vector<uint8_t>& black);
// Offsets of the TIFF's strips (or tiles) in the file.
std::vector<uint64_t> TiffStripOffsets(const std::vector<uint8_t>& tiff);
// The 8-bit sample of pixel (x, y), channel c that the writers store (16-bit samples: times 257).
uint8_t SampleAt(int x, int y, int c);

}  // namespace test
