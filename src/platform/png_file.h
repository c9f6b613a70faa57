#pragma once
// PNG writing of RGBA pixel rows.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Encodes `width` x `height` RGBA pixels (rows of width*4 bytes, top first) as PNG with the zlib compression
// level 0..9 into `out`. False on failure.
bool EncodePngBytes(const uint8_t* rgba, int width, int height, int level, std::vector<uint8_t>* out);

// Writes `width` x `height` RGBA pixels (rows of width*4 bytes, top first) to a PNG file with the zlib
// compression level 0..9. Writes to a temporary file renamed over the target. Returns false on failure.
bool WritePngFile(const std::string& path, const uint8_t* rgba, int width, int height, int level = 6);

}  // namespace platform
