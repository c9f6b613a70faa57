#include "authoring/png_writer.h"

#include <png.h>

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
    auto [it, added] = index.emplace(colour, uint8_t(index.size()));
    if (added && index.size() > 256) return false;
    (*indices)[i] = it->second;
  }
  palette->assign(index.size() * 4, 0);
  for (const auto& [colour, i] : index) std::memcpy(palette->data() + i * 4, &colour, 4);
  return true;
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
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, buffer, 0, colormap)) return {};
  std::vector<uint8_t> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, buffer, 0, colormap)) return {};
  png.resize(size);
  return png;
}

}  // namespace test
