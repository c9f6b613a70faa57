// Range shows that add records in front of many others: six shows in one frame, three high ranges first and
// then three low ones that go in front of all of them. The argument is the count of the low numbers (10k,
// 20k, 30k: each range a third of it, the low ones one number short with a gap between them); "per_picture"
// is the time per picture shown, which stays flat when the show is linear in the pictures it adds. A first
// frame runs untimed, so that the timed ones reuse the list's memory instead of touching new pages.
// BM_StringRangeShow shows one text as string pictures 0..last in one command into an empty list (the
// arguments: the text's bytes, lines of 63 letters and a line feed, and the last number); "per_picture" is
// the time per picture.
// BM_StringRangeShowPeak is the peak memory ("peak_MB") of one such show (delay 0) or of queuing it (delay 1),
// beside the peak of one picture of the same text: the arguments are the text's bytes, the last number and
// the delay.
// BM_DelayedStringRangeRun queues one text as string pictures 0..last with delay 1 and runs the frames that
// show them ("peak_MB" of those frames beside the queued state; the arguments: the text's bytes and the last
// number).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/basic_data.h"
#include "peak_memory.h"
#include "picture/picture_list.h"
#include "picture/picture_show.h"
#include "platform/graphics/recording.h"
#include "state/startup_globals.h"
#include "support/fresh_game.h"
#include "text/font_cache.h"

namespace {

// The six ranges for thirds of `third` numbers; with 10,000: 200000-209999, 210000-219999, 220000-229999,
// then 1-9999, 10001-19999, 20001-29999.
std::vector<std::pair<int32_t, int32_t>> SixRanges(int32_t third) {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  for (int32_t k = 0; k < 3; ++k) ranges.emplace_back(200000 + k * third, 200000 + (k + 1) * third - 1);
  for (int32_t k = 0; k < 3; ++k) ranges.emplace_back(k * third + 1, (k + 1) * third - 1);
  return ranges;
}

void BM_SixRangeShow(benchmark::State& state) {
  platform::UseRecordingGraphics(640, 480);
  const auto ranges = SixRanges(static_cast<int32_t>(state.range(0) / 3));
  PictureShowArgs a;
  a.splitX = a.splitY = 32;
  const auto showAll = [&ranges, &a] {
    for (const auto& [first, last] : ranges) ShowPictures(first, last, "<SQUARE>", a, true);
  };
  gPictures = PictureList();
  showAll();
  int64_t shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gPictures.Clear(false);  // keeps the vector's memory
    state.ResumeTiming();
    showAll();
    shown += int64_t(gPictures.pictures.size());
  }
  state.counters["pictures"] = double(gPictures.pictures.size());
  state.counters["per_picture"] =
      benchmark::Counter(double(shown), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  gPictures = PictureList();
}
BENCHMARK(BM_SixRangeShow)->Arg(10000)->Arg(20000)->Arg(30000)->Unit(benchmark::kMillisecond);

// `bytes` of text: lines of 63 letters, each ended by a line feed.
std::string LinesOfLetters(int64_t bytes) {
  std::string text;
  for (int64_t i = 0; i < bytes; ++i) text += i % 64 == 63 ? '\n' : char('a' + i % 26);
  return text;
}

void StartWithFonts() {
  platform::UseRecordingGraphics(640, 480);
  test::ResetTestGameState();
  InitBasicData();
  gFontCache = FontCache();
  gFontCache.defaultFontName = "IPAGothic";
  SetupFonts();
}

void BM_StringRangeShow(benchmark::State& state) {
  StartWithFonts();
  const std::string text = LinesOfLetters(state.range(0));
  const PictureShowArgs a;
  const auto last = static_cast<int32_t>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    gPictures = PictureList();
    state.ResumeTiming();
    ShowStringPictures(0, last, text, a);
  }
  state.counters["pictures"] = double(gPictures.pictures.size());
  state.counters["per_picture"] = benchmark::Counter(
      double(state.iterations()) * (last + 1), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  gPictures = PictureList();
}
BENCHMARK(BM_StringRangeShow)
    ->Args({4096, 9999})
    ->Args({262144, 99})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void BM_StringRangeShowPeak(benchmark::State& state) {
  StartWithFonts();
  PictureShowArgs a;
  a.delay = static_cast<int32_t>(state.range(2));
  const auto last = static_cast<int32_t>(state.range(1));
  bench::PeakMemory peak;
  for (auto _ : state) {
    state.PauseTiming();
    gPictures = PictureList();
    std::string text = LinesOfLetters(state.range(0));
    peak.Begin();
    state.ResumeTiming();
    ShowStringPictures(0, last, std::move(text), a);
  }
  state.counters["peak_MB"] = double(peak.PeakBytes()) / double(1 << 20);
  gPictures = PictureList();
}
BENCHMARK(BM_StringRangeShowPeak)
    ->Args({65536, 0, 0})
    ->Args({65536, 9999, 0})
    ->Args({262144, 0, 0})
    ->Args({262144, 9999, 0})
    ->Args({262144, 9999, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_DelayedStringRangeRun(benchmark::State& state) {
  StartWithFonts();
  gFrameStep = 1;
  PictureShowArgs a;
  a.delay = 1;
  const auto last = static_cast<int32_t>(state.range(1));
  bench::PeakMemory peak;
  for (auto _ : state) {
    state.PauseTiming();
    gPictures = PictureList();
    ShowStringPictures(0, last, LinesOfLetters(state.range(0)), a);
    peak.Begin();
    state.ResumeTiming();
    UpdatePictures();  // the delay counts down
    UpdatePictures();  // the shows run
  }
  state.counters["peak_MB"] = double(peak.PeakBytes()) / double(1 << 20);
  gPictures = PictureList();
}
BENCHMARK(BM_DelayedStringRangeRun)
    ->Args({65536, 9999})
    ->Args({262144, 9999})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
