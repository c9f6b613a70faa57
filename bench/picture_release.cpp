// The picture update's release of unused images with 10,000 pictures over 200 files: each frame shows 1,000
// pictures again with other files through the cache (noting the old files for release), then updates and releases.
// "EmptyUpdate" is the same update with nothing to release; compare the two in one run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "authoring/png_writer.h"
#include "authoring/temp_game_folder.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_image_load.h"
#include "picture/picture_list.h"
#include "platform/graphics/recording.h"
#include "state/startup_globals.h"

namespace {

constexpr int kPictures = 10000;
constexpr int kFiles = 200;
constexpr int kPerFrame = 1000;

std::string FileName(int i) { return "f" + std::to_string(i % kFiles) + ".png"; }

// 10,000 shown pictures, picture n showing file n mod 200.
void Setup(const test::TempGameFolder& folder) {
  platform::UseRecordingGraphics(640, 480);
  gPictures = PictureList();
  gPictureImageCache = PictureImageCache();
  gDataPath = folder.Path();
  const auto png = test::EncodePng(std::vector<uint8_t>(4 * 4 * 4, 128), 4, 4, test::PngLayout::kRgba);
  for (int i = 0; i < kFiles; ++i) folder.WriteFile(FileName(i), png);
  InsertPictureRange(1, kPictures);
  gPictures.Reindex();
  for (Zere_Picture& p : gPictures.pictures) {
    p.fileName = FileName(p.number);
    LoadPictureImage(p, 1, 1, p.fileName);
  }
}

void BM_ShowEraseRelease(benchmark::State& state) {
  test::TempGameFolder folder;
  Setup(folder);
  int first = 0, shift = 1;
  for (auto _ : state) {
    // Each of 1,000 pictures is shown again with another file: the old file is noted for release.
    for (int k = 0; k < kPerFrame; ++k) {
      Zere_Picture& p = gPictures.pictures[(first + k) % kPictures];
      NotePictureImageReleased(p.fileName, p.number);
      p.fileName = FileName(p.number + shift);
      gPictureImageCache.releaseCandidates.erase(p.fileName);
      LoadPictureImage(p, 1, 1, p.fileName);
    }
    UpdatePictures();
    first = (first + kPerFrame) % kPictures;
    ++shift;
  }
  state.counters["cache_entries"] = double(gPictureImageCache.names.size());
}
BENCHMARK(BM_ShowEraseRelease)->Unit(benchmark::kMicrosecond);

void BM_EmptyUpdate(benchmark::State& state) {
  test::TempGameFolder folder;
  Setup(folder);
  for (auto _ : state) {
    UpdatePictures();
    benchmark::DoNotOptimize(gPictures.pictures.data());
  }
}
BENCHMARK(BM_EmptyUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
