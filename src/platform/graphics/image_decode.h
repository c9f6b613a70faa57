#pragma once
// Decoding of PNG, JPEG, TIFF and BMP data (told apart by their first bytes) into straight RGBA pixels.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::graphics {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Largest side accepted from a file; larger images are refused instead of allocated.
constexpr int MAX_IMAGE_SIDE = 16384;
constexpr int64_t MAX_IMAGE_PIXELS = 64 * 1024 * 1024;
// Largest image file read whole (an uncompressed image of the largest size, with room for its headers).
constexpr size_t MAX_IMAGE_FILE_BYTES = size_t(MAX_IMAGE_PIXELS) * 4 + (size_t(1) << 20);

// Whether a picture of this size is accepted by the decoders.
bool DecodableSize(int64_t width, int64_t height);

// False for data that makes no image. A refused allocation is no fault of the data: std::bad_alloc goes on
// to the caller, the libraries' state freed.
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* out);
bool DecodeImageFile(const std::string& path, DecodedImage* out);

}  // namespace platform::graphics
