// Downloads from the local server through the whole path (transfer, temporary file or text, the text's
// compile, the poll that finishes them): 100 MB into a file and into a string variable, with the throughput
// and the rise of the process's peak memory. The 1 MB runs are the smoke run's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "authoring/temp_game_folder.h"
#include "net/net_download.h"
#include "peak_memory.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "support/fresh_game.h"
#include "support/local_http_server.h"
#include "variables/zere_variables.h"

namespace {

constexpr int64_t kMegabyte = int64_t{1} << 20;
constexpr int32_t kStringVariable = 3000000;

// One megabyte of text lines, sent as often as the run asks.
std::string MegabyteOfText() {
  std::string line = "abcdefghijklmnopqrstuvwxyz0123456789 download benchmark text line\n";
  std::string text;
  while (int64_t(text.size()) + int64_t(line.size()) <= kMegabyte) text += line;
  text.resize(size_t(kMegabyte), '.');
  return text;
}

void RunDownload(benchmark::State& state, bool intoString) {
  const int64_t megabytes = state.range(0);
  test::FreshGame game;
  test::TempGameFolder folder;
  test::LocalHttpServer server;
  gZereFolder = folder.Path();
  gProxy = "NO";
  // The text cap is 64 MB; the run measures a text of the file's size.
  gNetDownload.limits.stringBytes = (megabytes + 1) * kMegabyte;
  server.Route("/data.txt", {.body = MegabyteOfText(), .repeat = uint64_t(megabytes)});
  bench::PeakMemory peak;
  int64_t peakBytes = 0;
  for (auto _ : state) {
    peak.Begin();
    const bool started = gNetDownload.Start(server.Url("/data.txt"), intoString ? "" : "data.txt", intoString,
                                            kStringVariable, nullptr, false, "", false);
    while (started && gNetDownload.busy) {
      gNetDownload.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    peakBytes = std::max(peakBytes, peak.PeakBytes());
    if (gNetDownload.progress[PROGRESS_RESULT] != 1) state.SkipWithError("the download failed");
    state.PauseTiming();
    gVariables.SetString(kStringVariable, "");
    gNetDownload.textResult.clear();
    gNetDownload.textResult.shrink_to_fit();
    state.ResumeTiming();
  }
  gNetDownload.Reset();
  state.SetBytesProcessed(state.iterations() * megabytes * kMegabyte);
  state.counters["peak_MB"] = double(peakBytes) / double(kMegabyte);
}

void BM_DownloadToFile(benchmark::State& state) { RunDownload(state, false); }
void BM_DownloadToString(benchmark::State& state) { RunDownload(state, true); }
void BM_LargeDownloadToFile(benchmark::State& state) { RunDownload(state, false); }
void BM_LargeDownloadToString(benchmark::State& state) { RunDownload(state, true); }

BENCHMARK(BM_DownloadToFile)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadToString)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeDownloadToFile)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LargeDownloadToString)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
