// What showing one picture costs in memory: a valid 8192 x 8192 picture (RGBA 268 MB) of each format, shown
// (read from its file as the game reads it, decoded, made a texture, drawn once and deleted) or only decoded
// from its bytes in memory, and a damaged TIFF (refused at that size). Counters: peak_MB, how far resident
// memory rose above the start (a shown file's bytes, read during the load, count; a decoded one's are made
// before); peak_per_rgba, that rise over the picture's RGBA size; shown, 1 when the picture was made.
// The files: a 1-bit PNG (8 KB), a JPEG, a deflate RGBA TIFF whose 1,024 strips of 8 rows all point at one
// deflate stream (8 KB), an 8-bit run-length BMP whose rows are runs of up to 255 pixels of two colours by
// turns (557 KB), the damaged TIFF: one deflate strip of the whole picture whose stream ends early (354 bytes
// in all), uncompressed 24-bit (201 MB) and 32-bit (268 MB) BMPs, and a 16-bit RGBA TIFF with associated
// alpha in deflate tiles of 240 x 240 (the last column and row of tiles cropped) that all point at one
// stream. "Small" cases (256 x 256) keep the smoke run quick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "authoring/byte_writer.h"
#include "authoring/image_writers.h"
#include "authoring/png_writer.h"
#include "authoring/run_length_bmp_writer.h"
#include "authoring/temp_game_folder.h"
#include "peak_memory.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/graphics/image_decode.h"
#include "platform/graphics/internal/jpeg_codec.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace {

constexpr int kLarge = 8192, kSmall = 256;

// A black RGBA TIFF whose strips of `rowsPerStrip` rows all point at one deflate stream, cut to `cutStream`
// bytes when that is not 0 (with one strip, the directory and its values take 150 bytes before it).
std::vector<uint8_t> BlackDeflateTiff(int side, int rowsPerStrip, size_t cutStream) {
  return test::EncodeTiff(
      std::vector<uint8_t>(size_t(side) * side * 4, 0), side, side,
      {.rowsPerStrip = rowsPerStrip, .deflate = true, .oneStream = true, .cutFirst = cutStream});
}

// An 8-bit run-length BMP, black and white: each row runs of up to 255 pixels of the two colours by turns,
// then the end of the line; the end of the bitmap after the last row.
std::vector<uint8_t> RunLengthBmp(int side) {
  test::ByteWriter codes;
  for (int y = 0; y < side; ++y) {
    for (int x = 0, colour = 0; x < side; x += 255, colour ^= 1)
      codes.U8(uint8_t(std::min(255, side - x))).U8(uint8_t(colour));
    codes.U8(0).U8(0);
  }
  codes.U8(0).U8(1);
  return test::EncodeRunLengthBmp(8, side, side, codes.Take(), {0x000000, 0xFFFFFF});
}

std::vector<uint8_t> GreyJpeg(int side) {
  std::vector<uint8_t> jpeg;
  platform::graphics::EncodeJpeg(std::vector<uint8_t>(size_t(side) * side * 4, 90).data(), side, side, 90,
                                 &jpeg);
  return jpeg;
}

enum Format { PNG, JPEG, TIFF, BMP, DAMAGED_TIFF, BMP_24, BMP_32, TIFF_16_TILES };

// An uncompressed BMP of 24 or 32 bits, grey with alpha 90.
std::vector<uint8_t> PlainBmp(int side, int bits) {
  return test::EncodeBmp(std::vector<uint8_t>(size_t(side) * side * 4, 90), side, side, bits);
}

std::vector<uint8_t> MakeFile(Format format, int side) {
  std::vector<uint8_t> file;
  switch (format) {
    case PNG:
      file = test::EncodeBlackBitPng(side, side);
      break;
    case JPEG:
      file = GreyJpeg(side);
      break;
    case TIFF:
      file = BlackDeflateTiff(side, 8, 0);
      break;
    case BMP:
      file = RunLengthBmp(side);
      break;
    case DAMAGED_TIFF:
      file = BlackDeflateTiff(side, side, 354 - 150);
      break;
    case BMP_24:
      file = PlainBmp(side, 24);
      break;
    case BMP_32:
      file = PlainBmp(side, 32);
      break;
    case TIFF_16_TILES:
      file = test::EncodeTiff(
          std::vector<uint8_t>(size_t(side) * side * 4, 90), side, side,
          {.tileSide = 240, .deflate = true, .oneStream = true, .bits = 16, .associated = true});
      break;
  }
  return file;
}

const std::vector<uint8_t>& File(Format format, int side) {
  static std::vector<uint8_t> files[TIFF_16_TILES + 1][2];
  std::vector<uint8_t>& file = files[format][side == kLarge ? 1 : 0];
  if (file.empty()) file = MakeFile(format, side);
  return file;
}

// The file written once into a temporary folder (its bytes not kept in memory).
struct FileOnDisk {
  std::string path;
  size_t bytes = 0;
};

const FileOnDisk& FileWritten(Format format, int side) {
  static test::TempGameFolder folder;
  static FileOnDisk files[TIFF_16_TILES + 1][2];
  FileOnDisk& file = files[format][side == kLarge ? 1 : 0];
  if (file.path.empty()) {
    const std::vector<uint8_t> bytes = MakeFile(format, side);
    file.bytes = bytes.size();
    file.path = folder.WriteFile(std::to_string(format) + "_" + std::to_string(side), bytes);
  }
  return file;
}

void Report(benchmark::State& state, size_t fileBytes, int side, int64_t peak, bool shown) {
  state.counters["file_bytes"] = double(fileBytes);
  state.counters["peak_MB"] = double(peak) / 1e6;
  state.counters["peak_per_rgba"] = double(peak) / (double(side) * side * 4);
  state.counters["shown"] = shown ? 1 : 0;
}

// Read from its file, decoded, made an image, drawn once and deleted; false when the file was refused.
bool ShowOnce(const std::string& path) {
  const int image = platform::LoadImageFile(path);
  if (image == -1) return false;
  platform::ClearBackBuffer();
  platform::DrawImage(0, 0, image, true);
  platform::FlipScreen();
  platform::DeleteImage(image);
  return true;
}

void Show(benchmark::State& state, Format format, int side) {
  const FileOnDisk& file = FileWritten(format, side);
  if (!platform::PlatformInit(platform::PlatformConfig{.width = 640, .height = 480, .hidden = true})) {
    state.SkipWithError(platform::LastPlatformError().c_str());
    return;
  }
  ShowOnce(FileWritten(PNG, kSmall).path);  // the running game has its shaders and first textures already
  bench::PeakMemory memory;
  int64_t peak = 0;
  bool shown = false;
  for (auto _ : state) {
    memory.Begin();
    shown = ShowOnce(file.path);
    peak = std::max(peak, memory.PeakBytes());
  }
  Report(state, file.bytes, side, peak, shown);
  platform::PlatformQuit();
}

// Only decoded to RGBA pixels.
void Decode(benchmark::State& state, Format format, int side) {
  const std::vector<uint8_t>& file = File(format, side);
  bench::PeakMemory memory;
  int64_t peak = 0;
  bool shown = false;
  for (auto _ : state) {
    memory.Begin();
    platform::graphics::DecodedImage image;
    shown = platform::graphics::DecodeImage(file.data(), file.size(), &image);
    benchmark::DoNotOptimize(image.rgba.data());
    peak = std::max(peak, memory.PeakBytes());
  }
  Report(state, file.size(), side, peak, shown);
}

void BM_ShowLarge(benchmark::State& state) { Show(state, Format(state.range(0)), kLarge); }
void BM_DecodeLarge(benchmark::State& state) { Decode(state, Format(state.range(0)), kLarge); }
void BM_Show(benchmark::State& state) { Show(state, Format(state.range(0)), kSmall); }

void Formats(benchmark::internal::Benchmark* b) {
  b->ArgName("format")->DenseRange(PNG, TIFF_16_TILES)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ShowLarge)->Apply(Formats)->Iterations(1);
BENCHMARK(BM_DecodeLarge)->Apply(Formats)->Iterations(1);
BENCHMARK(BM_Show)->Apply(Formats);

}  // namespace
