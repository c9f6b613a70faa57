/*
 * Encodes RGBA rows to PNG in memory through libpng, then writes the finished bytes to disk, so an
 * encoding failure never touches a file.
 */
#include "platform/png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace platform {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// A vector has nothing to flush, but a null here would select libpng's default, which treats the
// io pointer as a FILE.
void NoFlush(png_structp) {}

}  // namespace

bool EncodePngBytes(const uint8_t* rgba, int width, int height, int level, std::vector<uint8_t>* out) {
  out->clear();
  if (!rgba || width <= 0 || height <= 0) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so failures in the calls below also end in this
  // cleanup.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out->clear();
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, NoFlush);
  // Out-of-range levels are clamped: -1 becomes 0 and 12 becomes 9.
  png_set_compression_level(png, level < 0 ? 0 : (level > 9 ? 9 : level));
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, rgba + size_t(y) * width * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePngFile(const std::string& path, const uint8_t* rgba, int width, int height, int level) {
  std::vector<uint8_t> bytes;
  if (!EncodePngBytes(rgba, width, height, level, &bytes)) return false;
  const std::string temp = path + ".tmp";
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closes the file even after a short write, and counts a failed final flush as failure.
  ok = (std::fclose(file) == 0) && ok;
  // The temporary file lies in the target's folder, so the rename replaces the old file in one
  // step.
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

}  // namespace platform
