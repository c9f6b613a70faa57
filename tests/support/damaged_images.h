#pragma once
// Image files whose headers promise more than their data holds, made with the project's writers: the
// decoders must refuse them rather than make up the rest.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "authoring/image_writers.h"

namespace test {

// A 16 x 16 baseline JPEG whose frame header claims width x height.
std::vector<uint8_t> JpegClaiming(int width, int height);
// A black TIFF of width x height in `layout`, cut after its first `kept` strips or tiles.
std::vector<uint8_t> TiffCutAfterBlocks(int width, int height, TiffLayout layout, size_t kept);

}  // namespace test
