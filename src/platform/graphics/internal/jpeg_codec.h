#pragma once
// JPEG decoding and encoding through libjpeg, with errors turned into a false result.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::graphics {

// Refuses images with a side above maxSide or more than maxPixels pixels.
bool DecodeJpeg(const uint8_t* data, size_t size, int maxSide, int64_t maxPixels, int* width, int* height,
                std::vector<uint8_t>* rgba);
bool EncodeJpeg(const uint8_t* rgba, int width, int height, int quality, std::vector<uint8_t>* out);
// JPEG file of RGBA rows (alpha dropped), through a temporary file renamed over the target.
bool WriteJpegFile(const std::string& path, const uint8_t* rgba, int width, int height, int quality);

}  // namespace platform::graphics
