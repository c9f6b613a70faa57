/*
 * Picks a decoder by the leading bytes of the data and hands back RGBA pixels with their size.
 * Files are read whole, up to a size limit, and then take the same path as data in memory.
 */
#include "platform/graphics/image_decode.h"

#include <cstring>

#include "platform/file_source.h"
#include "platform/graphics/internal/bmp_codec.h"
#include "platform/graphics/internal/jpeg_codec.h"
#include "platform/graphics/internal/png_codec.h"
#include "platform/graphics/internal/tiff_codec.h"

namespace platform::graphics {
namespace {

bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t n) {
  // The length test comes first, so data shorter than the signature is never read past its end.
  return size >= n && std::memcmp(data, magic, n) == 0;
}

bool DecodeByContent(const uint8_t* data, size_t size, DecodedImage* out) {
  if (StartsWith(data, size, "\x89PNG", 4)) return DecodePng(data, size, out);
  if (StartsWith(data, size, "\xFF\xD8", 2))
    return DecodeJpeg(data, size, MAX_IMAGE_SIDE, MAX_IMAGE_PIXELS, &out->width, &out->height, &out->rgba);
  // The explicit length makes the zero bytes inside these signatures count.
  if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4) ||
      StartsWith(data, size, "II+\0", 4) || StartsWith(data, size, "MM\0+", 4))  // classic or BigTIFF
    return DecodeTiff(data, size, out);
  if (StartsWith(data, size, "BM", 2)) return DecodeBmp(data, size, out);
  return false;
}

}  // namespace

bool DecodableSize(int64_t width, int64_t height) {
  // The side limits also keep the product small. 16384 x 4096 is exactly the pixel limit and
  // passes; 16384 x 4097 does not.
  return width > 0 && height > 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
         width * height <= MAX_IMAGE_PIXELS;
}

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* out) {
  if (!data || !out) return false;
  *out = DecodedImage{};
  const bool ok = DecodeByContent(data, size, out);
  // A decoder may have filled part of the result before failing.
  if (!ok) *out = DecodedImage{};
  return ok;
}

bool DecodeImageFile(const std::string& path, DecodedImage* out) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFileSource(path, MAX_IMAGE_FILE_BYTES, bytes)) return false;
  return DecodeImage(bytes.data(), bytes.size(), out);
}

}  // namespace platform::graphics
