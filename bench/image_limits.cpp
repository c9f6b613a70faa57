// What an image at the decoders' limits costs: a damaged file whose header promises far more than its data
// (refused) and a valid picture of the largest kind (decoded), each decoded from memory. Counters: peak_MB,
// how far resident memory rose above the start; decoded, 1 when the decoder made a picture of it.
// The damaged JPEG: 16 x 16 of data under a frame header that claims 8192 x 8192 (about 600 bytes). The
// damaged TIFFs claim 8192 x 8192 RGBA: "TiffTiny" keeps only the directory of a one-strip file (about 180
// bytes), "TiffStrips" the directory and the first of its one-row strips.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "authoring/png_writer.h"
#include "peak_memory.h"
#include "platform/graphics/image_decode.h"
#include "platform/graphics/internal/jpeg_codec.h"
#include "support/damaged_images.h"

namespace {

void Decode(benchmark::State& state, const std::vector<uint8_t>& file) {
  bench::PeakMemory memory;
  int64_t peak = 0;
  bool decoded = false;
  for (auto _ : state) {
    memory.Begin();
    platform::graphics::DecodedImage image;
    decoded = platform::graphics::DecodeImage(file.data(), file.size(), &image);
    benchmark::DoNotOptimize(image.rgba.data());
    peak = std::max(peak, memory.PeakBytes());
  }
  state.counters["file_bytes"] = double(file.size());
  state.counters["peak_MB"] = double(peak) / 1e6;
  state.counters["decoded"] = decoded ? 1 : 0;
}

void BM_DamagedJpeg(benchmark::State& state) {
  static const std::vector<uint8_t> file = test::JpegClaiming(8192, 8192);
  Decode(state, file);
}

void BM_DamagedTiffTinyLarge(benchmark::State& state) {
  static const std::vector<uint8_t> file = test::TiffCutAfterBlocks(8192, 8192, {}, 0);
  Decode(state, file);
}

void BM_DamagedTiffStripsLarge(benchmark::State& state) {
  static const std::vector<uint8_t> file = test::TiffCutAfterBlocks(8192, 8192, {.rowsPerStrip = 1}, 1);
  Decode(state, file);
}

void BM_ValidPngLarge(benchmark::State& state) {
  static const std::vector<uint8_t> file = test::EncodeBlackBitPng(8192, 8192);
  Decode(state, file);
}

void BM_ValidJpegLarge(benchmark::State& state) {
  static const std::vector<uint8_t> file = [] {
    std::vector<uint8_t> jpeg;
    platform::graphics::EncodeJpeg(std::vector<uint8_t>(size_t(8192) * 8192 * 4, 90).data(), 8192, 8192, 90,
                                   &jpeg);
    return jpeg;
  }();
  Decode(state, file);
}

BENCHMARK(BM_DamagedJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DamagedTiffTinyLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DamagedTiffStripsLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidPngLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidJpegLarge)->Unit(benchmark::kMillisecond);

}  // namespace
