#pragma once
// Stripped TIFFs of 8- or 16-bit samples whose colours need no more than a copy, an inversion, a palette or
// libtiff's reading of inks, read scanline by scanline (libtiff decodes a strip progressively, so a strip
// that stops part-way keeps the rows before) and converted here: RGB, grey (black or white at 0), an 8-bit
// palette or 8-bit CMYK, each with or without an alpha sample, kept as stored (associated alpha divided out).
// JPEG-compressed files are not among them: libtiff's JPEG codec fills a strip whose data ends early.

#include <tiffio.h>

#include <array>
#include <cstdint>
#include <vector>

namespace platform::graphics {

struct ScanlineTiff {
  uint16_t photometric = 0, samples = 0, bits = 0;
  uint16_t colours = 0;  // 3 (RGB), 4 (CMYK) or 1 (grey, palette); the sample after them, when any, is alpha
  bool associated = false;              // the alpha's: colours stored multiplied by it
  std::array<uint32_t, 256> palette{};  // RGBA, in memory order
};

// Whether the file is read scanline by scanline, with its layout.
bool IsScanlineTiff(TIFF* tif, ScanlineTiff* layout);

// Reads the `width` x `height` picture's rows in the order the file stores them into `rgba`, strip by strip:
// a strip that cannot be read loses its rows from the one that failed, and a strip whose data starts past
// the file's `fileSize` bytes is not read. The pixels grow with the rows read; rows not read stay
// transparent. Returns the rows decoded.
uint64_t ReadScanlineStrips(TIFF* tif, const ScanlineTiff& layout, uint64_t fileSize, uint32_t width,
                            uint32_t height, std::vector<uint8_t>* rgba);

}  // namespace platform::graphics
