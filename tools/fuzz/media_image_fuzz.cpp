// Feeds one image file (PNG, JPEG, TIFF or BMP, told by its first bytes) to the image decoder.

#include <cstdint>

#include "fuzz_quiet.h"
#include "platform/graphics/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunQuietly([&] {
    platform::graphics::DecodedImage image;
    platform::graphics::DecodeImage(data, size, &image);
  });
  return 0;
}
