// PNG loading through our layer against libpng called directly, on the same files (written here). Three
// images of the layouts games use: a 640 x 480 RGBA picture, an 800 x 600 RGB photo-like image and a
// 512 x 512 palette tileset. "Libpng" reads the file with libpng's row API and its expansion to 8-bit RGBA;
// "Layer" is the platform's decoder (platform/graphics/image_decode.h: the whole file read, then libpng's
// simplified API); "LayerImage" is the image loader (a handle with its texture, then deleted).
#include "platform/graphics/image_decode.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "authoring/png_writer.h"
#include "authoring/temp_game_folder.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/draw_stats.h"
#include "platform/graphics/image.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "thread_cpu_time.h"

namespace {

// The size is kept beside the path so that the pixel rate can be worked out without opening the
// file again.
struct PngFile {
  std::string path;
  int width, height;
};

// The values are benchmark arguments as well as indexes into the files that File() writes, so
// their order must match the specs there.
enum Kind { PICTURE, PHOTO, TILESET, LARGE, SMALL };

// Pixels of each kind: smooth shading with some noise (compresses as drawn art does); the tileset is made of
// 16 x 16 tiles of at most 256 colours.
std::vector<uint8_t> Pixels(Kind kind, int width, int height) {
  // Four bytes per pixel in RGBA order, rows from the top without padding.
  std::vector<uint8_t> px(size_t(width) * height * 4);
  // The fixed seed gives the same pixels in every run. It must not be zero, because the shifts and
  // XORs below would then yield zero for ever.
  uint32_t noise = 2463534242u;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = px.data() + (size_t(y) * width + x) * 4;
      noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
      if (kind == TILESET) {
        // Tile runs from 0 to 31 and shade from 0 to 7, since (15 + 15) / 4 = 7, which gives at
        // most 32 x 8 = 256 colours for the palette. At x = 20, y = 5 the tile is 1 and the shade
        // 2, so the pixel is (8, 64, 247, 255).
        const int tile = (x / 16 + y / 16 * 7) % 32, shade = (x % 16 + y % 16) / 4;
        p[0] = uint8_t(tile * 8), p[1] = uint8_t(shade * 32), p[2] = uint8_t(255 - tile * 8);
        // Alpha depends on the tile alone, so the transparent tiles add no further palette
        // entries.
        p[3] = tile % 4 == 0 ? 0 : 255;
        continue;
      }
      const double wave = std::sin(x * 0.02) * std::cos(y * 0.03);
      // The wave lies between -1 and 1, so the value stays within 28 and 235 with the noise and
      // fits the byte.
      p[0] = uint8_t(128 + 100 * wave + (noise & 7));
      p[1] = uint8_t(x * 255 / width);
      p[2] = uint8_t(y * 255 / height + ((noise >> 8) & 3));
      // Alpha falls from 255 in the middle column towards the sides: at width 640, column 0 gets
      // 255 - 320 * 255 / 640 = 128. The photo stays opaque.
      p[3] = kind == PICTURE || kind == LARGE || kind == SMALL
                 ? uint8_t(255 - std::abs(x - width / 2) * 255 / width)
                 : 255;
    }
  }
  return px;
}

// The first call writes all the files, and later calls only index the list. The static folder and
// list last until the process ends, and the list no longer changes once filled, so the returned
// references stay valid. Callers fetch their file before the timed loop, which keeps the encoding
// out of the results.
const PngFile& File(Kind kind) {
  static test::TempGameFolder folder;
  static std::vector<PngFile> files;
  if (files.empty()) {
    const struct {
      const char* name;
      int width, height;
      test::PngLayout layout;
    } specs[] = {{"picture.png", 640, 480, test::PngLayout::kRgba},
                 {"photo.png", 800, 600, test::PngLayout::kRgb},
                 {"tileset.png", 512, 512, test::PngLayout::kPalette},
                 {"large.png", 1024, 1024, test::PngLayout::kRgba},
                 {"small.png", 256, 256, test::PngLayout::kRgba}};
    // The bound must equal the number of specs, and k serves as the kind whose pixels are made.
    for (int k = 0; k < 5; ++k) {
      const auto& s = specs[k];
      folder.WriteFile(s.name,
                       test::EncodePng(Pixels(Kind(k), s.width, s.height), s.width, s.height, s.layout));
      files.push_back({folder.PathOf(s.name), s.width, s.height});
    }
  }
  return files[kind];
}

// libpng's row API on the file, expanded to 8-bit RGBA as the layer gives it.
bool LibpngDecode(const std::string& path, std::vector<uint8_t>* rgba) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // With no error handlers passed, libpng's default one jumps to the setjmp point below.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Declared before setjmp, so that a jump back out of libpng does not skip the vector's
  // destructor.
  std::vector<png_bytep> rows;
  bool ok = false;
  // Setjmp returns 0 on the direct call. A libpng error comes back here with a nonzero value,
  // skips the block and goes on to the shared cleanup with ok still false.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_read_info(png, info);
    // Together these settings turn palette, grey, 16-bit and alpha-less files into four 8-bit
    // channels. The buffer of width * 4 bytes per row relies on that.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // This has to follow the transformations and precede the reading, since it applies them to the
    // row layout.
    png_read_update_info(png, info);
    const size_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    rgba->resize(width * height * 4);
    rows.resize(height);
    // The row pointers point into the buffer, so it must not be resized again before the image is
    // read.
    for (size_t y = 0; y < height; ++y) rows[y] = rgba->data() + y * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return ok;
}

// Both decoders give the same pixels for the file; else the comparison is void.
bool SamePixels(benchmark::State& state, const PngFile& file) {
  std::vector<uint8_t> reference;
  platform::graphics::DecodedImage layer;
  // A file that either decoder fails to read counts as a disagreement too. The comparison is byte
  // for byte, including the colour under fully transparent pixels.
  if (!LibpngDecode(file.path, &reference) || !platform::graphics::DecodeImageFile(file.path, &layer) ||
      layer.rgba != reference) {
    state.SkipWithError("the two decoders disagree on the file");
    return false;
  }
  return true;
}

void Finish(benchmark::State& state, const PngFile& file) {
  state.SetItemsProcessed(state.iterations() * file.width * file.height);  // pixels
}

void BM_PngDecode_Libpng(benchmark::State& state) {
  const PngFile& file = File(Kind(state.range(0)));
  if (!SamePixels(state, file)) return;
  std::vector<uint8_t> rgba;
  // The result needs no check here, because SamePixels has already decoded this file. The buffer
  // is reused, so later passes need no new allocation for it.
  for (auto _ : state) {
    LibpngDecode(file.path, &rgba);
    benchmark::DoNotOptimize(rgba.data());
  }
  Finish(state, file);
}

void BM_PngDecode_Layer(benchmark::State& state) {
  const PngFile& file = File(Kind(state.range(0)));
  if (!SamePixels(state, file)) return;
  for (auto _ : state) {
    // A new image on each pass puts the allocation and release of its pixels into the measured
    // time.
    platform::graphics::DecodedImage image;
    platform::graphics::DecodeImageFile(file.path, &image);
    benchmark::DoNotOptimize(image.rgba.data());
  }
  Finish(state, file);
}

void BM_PngLoad_LayerImage(benchmark::State& state) {
  const PngFile& file = File(Kind(state.range(0)));
  if (!platform::PlatformInit(platform::PlatformConfig{.width = 640, .height = 480, .hidden = true})) {
    state.SkipWithError(platform::LastPlatformError().c_str());
    return;
  }
  for (auto _ : state) {
    const int image = platform::LoadImageFile(file.path);
    if (image == -1) {
      state.SkipWithError("the image loader refused the file");
      // Leaving the loop rather than the function lets the platform still be closed below.
      break;
    }
    platform::DeleteImage(image);
  }
  Finish(state, file);
  platform::PlatformQuit();
}

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Each pass times three stretches: decoding, uploading the decoded pixels, and the loader doing
// its whole job including the delete. If they took 8, 2 and 11 ms, the ratio would be 11 / (8 + 2)
// = 1.1, the loader's cost relative to the bare steps.
void BM_LoadAgainstDecodeAndUpload(benchmark::State& state) {
  const PngFile& file = File(Kind(state.range(0)));
  if (!platform::PlatformInit(platform::PlatformConfig{.width = 640, .height = 480, .hidden = true})) {
    state.SkipWithError(platform::LastPlatformError().c_str());
    return;
  }
  const std::vector<uint8_t> blank(size_t(file.width) * file.height * 4, 0);
  // One target is created up front, so the upload stretch covers replacing pixels and not creating
  // an image.
  const int target = platform::CreateImageFromPixels(blank.data(), file.width, file.height);
  double decode = 0, upload = 0, load = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    platform::graphics::DecodedImage decoded;
    platform::graphics::DecodeImageFile(file.path, &decoded);
    const auto t1 = std::chrono::steady_clock::now();
    platform::UpdateImagePixels(target, 0, 0, file.width, file.height, decoded.rgba.data());
    // Flushing before the clock is read charges this work to the upload and not to the load that
    // follows.
    platform::FlushDraws();
    const auto t2 = std::chrono::steady_clock::now();
    const int image = platform::LoadImageFile(file.path);
    platform::DeleteImage(image);
    platform::FlushDraws();
    const auto t3 = std::chrono::steady_clock::now();
    // Checked after the last clock reading, so a refused file adds nothing to the sums.
    if (image == -1) {
      state.SkipWithError("the image loader refused the file");
      break;
    }
    decode += Seconds(t0, t1), upload += Seconds(t1, t2), load += Seconds(t2, t3);
  }
  const double n = double(state.iterations());
  state.counters["decode_ms"] = decode / n * 1e3;
  state.counters["upload_ms"] = upload / n * 1e3;
  state.counters["load_delete_ms"] = load / n * 1e3;
  state.counters["ratio"] = load / (decode + upload);
  Finish(state, file);
  platform::PlatformQuit();
}

// One frame of a game that shows a picture with a new image and erases it again.
void ShowEraseFrame(const PngFile& file) {
  const int image = platform::LoadImageFile(file.path);
  platform::ClearBackBuffer();
  platform::DrawImage(100, 100, image, true);
  platform::FlipScreen();
  // The image is deleted only after the flip, so it still exists while the frame that draws it is
  // presented.
  platform::DeleteImage(image);
}

void BM_ShowEraseFrames(benchmark::State& state) {
  const PngFile& file = File(SMALL);
  if (!platform::PlatformInit(platform::PlatformConfig{.width = 640, .height = 480, .hidden = true})) {
    state.SkipWithError(platform::LastPlatformError().c_str());
    return;
  }
  ShowEraseFrame(file);  // the running game has its first atlas page and its shaders already
  // The slowest values are taken over all frames of all iterations, so a single stall shows up
  // that the mean would hide.
  int64_t slowestCpu = 0, totalCpu = 0;
  double slowestWall = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < 100; ++frame) {
      const int64_t cpu = ThreadCpuNanoseconds();
      const auto wall = std::chrono::steady_clock::now();
      ShowEraseFrame(file);
      const int64_t spent = ThreadCpuNanoseconds() - cpu;
      slowestCpu = std::max(slowestCpu, spent);
      totalCpu += spent;
      slowestWall = std::max(slowestWall, Seconds(wall, std::chrono::steady_clock::now()));
    }
  }
  state.counters["slowest_frame_cpu_ms"] = double(slowestCpu) * 1e-6;
  // Each iteration runs 100 frames, so three iterations divide the total by 300.
  state.counters["mean_frame_cpu_ms"] = double(totalCpu) * 1e-6 / (100.0 * double(state.iterations()));
  state.counters["slowest_frame_wall_ms"] = slowestWall * 1e3;
  platform::PlatformQuit();
}

// SMALL is left out because only the show and erase run uses it.
void Kinds(benchmark::internal::Benchmark* b) {
  b->ArgName("image")->Arg(PICTURE)->Arg(PHOTO)->Arg(TILESET)->Arg(LARGE)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_PngDecode_Libpng)->Apply(Kinds);
BENCHMARK(BM_PngDecode_Layer)->Apply(Kinds);
BENCHMARK(BM_PngLoad_LayerImage)->Apply(Kinds);
BENCHMARK(BM_LoadAgainstDecodeAndUpload)->Apply(Kinds);
// The count is fixed because a maximum tends to grow with the number of frames sampled.
BENCHMARK(BM_ShowEraseFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
