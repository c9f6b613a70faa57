/*
 * Turns RGBA pixels into PNG bytes in memory through libpng. EncodePng converts the pixels to the
 * layout asked for, with ToPalette splitting them into indices and colours, and passes the result
 * to libpng's simplified API. EncodeBlackBitPng uses the row API, which hands its output to
 * AppendToVector piece by piece. Both report failure as an empty vector.
 */
#include "authoring/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <map>

namespace test {
namespace {

// Palette indices and the RGBA palette of pixels with at most 256 colours; false for more.
bool ToPalette(const std::vector<uint8_t>& rgba, std::vector<uint8_t>* indices,
               std::vector<uint8_t>* palette) {
  std::map<uint32_t, uint8_t> index;
  indices->resize(rgba.size() / 4);
  for (size_t i = 0; i < indices->size(); ++i) {
    uint32_t colour;
    std::memcpy(&colour, rgba.data() + i * 4, 4);
    // The size is taken before the insertion, so new colours get 0, 1, 2 and so on. For the 257th,
    // 256 would wrap to 0 in a byte, but the check below returns before that index is used.
    auto [it, added] = index.emplace(colour, uint8_t(index.size()));
    if (added && index.size() > 256) return false;
    (*indices)[i] = it->second;
  }
  palette->assign(index.size() * 4, 0);
  // The map walks in order of colour value, so each colour is placed by its stored index, not by
  // its turn.
  for (const auto& [colour, i] : index) std::memcpy(palette->data() + i * 4, &colour, 4);
  return true;
}

void AppendToVector(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

}  // namespace

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height, PngLayout layout) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels, palette;
  const void* buffer = rgba.data();
  if (layout == PngLayout::kRgb || layout == PngLayout::kGray) {
    const int channels = layout == PngLayout::kRgb ? 3 : 1;
    pixels.resize(size_t(width) * height * channels);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
      if (channels == 3)
        std::memcpy(pixels.data() + i * 3, rgba.data() + i * 4, 3);
      else
        pixels[i] = rgba[i * 4 + 1];
    }
    image.format = channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    buffer = pixels.data();
  } else if (layout == PngLayout::kPalette) {
    if (!ToPalette(rgba, &pixels, &palette)) return {};
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = png_uint_32(palette.size() / 4);
    buffer = pixels.data();
  }
  png_alloc_size_t size = 0;
  const void* colormap = palette.empty() ? nullptr : palette.data();
  // With no buffer libpng only works out the size; the second call writes, and row stride 0 means
  // rows without gaps.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, buffer, 0, colormap)) return {};
  std::vector<uint8_t> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, buffer, 0, colormap)) return {};
  png.resize(size);
  return png;
}

std::vector<uint8_t> EncodeBlackBitPng(int width, int height) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // One bit a pixel, rounded up to whole bytes: 9 pixels take 2.
  const std::vector<uint8_t> row((size_t(width) + 7) / 8, 0);
  // libpng reports errors by jumping back here with a nonzero value, which drops the partial
  // output.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &out, AppendToVector, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
  } else {
    out.clear();
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace test
