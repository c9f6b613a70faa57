#pragma once
// TIFFs of 8- or 16-bit samples whose colours need no more than a copy, an inversion, a palette or libtiff's
// reading of inks, read and converted here at the file's depth: RGB, grey (black or white at 0), an 8-bit
// palette or 8-bit CMYK, each with or without an alpha sample (kept as stored, associated alpha divided
// out), in strips or tiles, the samples of a pixel together or in planes of their own (CMYK together only).
// Strips are read scanline by scanline (libtiff decodes a strip progressively, so a strip that stops
// part-way keeps the rows before), tiles whole. JPEG-compressed files are not among them: libtiff's JPEG
// codec fills a strip whose data ends early.

#include <tiffio.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/internal/tiff_reports.h"

namespace platform::graphics {

struct ScanlineTiff {
  uint16_t photometric = 0, samples = 0, bits = 0;
  uint16_t colours = 0;                 // 3 (RGB), 4 (CMYK) or 1 (grey, palette)
  int alpha = -1;                       // the sample that is alpha (-1: none)
  bool associated = false;              // the alpha's: colours stored multiplied by it
  bool separate = false;                // each sample in planes of its own
  std::array<uint32_t, 256> palette{};  // RGBA, in memory order
};

// Whether the file is read here, with its layout. `extraSamplesTagged`: whether the file has an
// ExtraSamples tag. The alpha is the first extra sample the tag marks as alpha (associated or not), none
// when it marks none (unspecified data is not alpha); without the tag, the first sample after the colours.
bool IsScanlineTiff(TIFF* tif, bool extraSamplesTagged, ScanlineTiff* layout);

// `w` pixels of a scanline (or of a tile's row) with the samples of each pixel together, to RGBA.
void ConvertScanline(const ScanlineTiff& layout, const uint8_t* in, uint32_t w, uint8_t* out);

// `pixels` pixels of samples of `bytes` bytes put together from the planes, plane p's first pixel at
// `planes[p][at]`: the samples of each pixel side by side in `out`.
void InterleavePlanes(const std::vector<std::vector<uint8_t>>& planes, size_t at, size_t pixels, size_t bytes,
                      uint8_t* out);

// Reads the `width` x `height` picture's rows in the order the file stores them into `rgba`, strip by strip,
// through `planes`: one handle on the file for samples stored together, one a plane for planes (each reading
// its plane's strips in order). A strip that cannot be read loses its rows from the one that failed or that
// libtiff reported on, and a strip whose data starts past the file's end is not read. The pixels grow with
// the rows read; rows not read stay transparent. Returns the rows decoded.
uint64_t ReadScanlineStrips(const std::vector<TIFF*>& planes, const ScanlineTiff& layout,
                            const TiffReading& reading, uint32_t width, uint32_t height,
                            std::vector<uint8_t>* rgba);

}  // namespace platform::graphics
