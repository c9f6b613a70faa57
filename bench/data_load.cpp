// Loading a big map: 500 x 500 cells, 1,000 events x 5 pages x 200 commands, UTF-8 and code-page texts,
// from a plain file and from a scrambled one (which the load descrambles first).
#include <benchmark/benchmark.h>

#include "authoring/data_writers.h"
#include "data/map_data.h"
#include "files/file_data_stream.h"

namespace {

MapData BigMap() {
  MapData map;
  map.info.width = 500;
  map.info.height = 500;
  map.ResetLayers();
  for (size_t i = 0; i < map.cells.size(); ++i) map.cells[i] = int32_t(i % 100000);
  EventPage page;
  page.graphicFile = "キャラ.png";
  page.route.steps.resize(4);
  page.commands.clear();
  for (int c = 0; c < 200; ++c) {
    page.commands.push_back(c % 4 == 0 ? test::MakeCommand({101, c}, {"メッセージのテキスト"})
                                       : test::MakeCommand({121, 1000000 + c, 2000000, c, 0}));
  }
  MapEventData event;
  event.pages.assign(5, page);
  map.events.reserve(1000);
  for (int e = 0; e < 1000; ++e) {
    event.id = (e * 7919) % 1000;  // stored out of order
    map.events.push_back(event);
  }
  return map;
}

void LoadBigMap(benchmark::State& state, bool utf8, bool scrambled) {
  // A scrambled file takes the writer's default seeds, so the load also verifies its checksum.
  test::DataFileOptions options = utf8 ? test::PlainUtf8File() : test::PlainCodePageFile();
  if (scrambled) options = test::DataFileOptions{.utf8 = utf8};
  const std::vector<uint8_t> file = test::WriteMapFile(BigMap(), options);
  MapData map;
  for (auto _ : state) {
    state.PauseTiming();
    gFileDataStream.LoadFromMemory(file);
    state.ResumeTiming();
    if (!map.LoadFromStream(gFileDataStream, "big.mps", "big.mps")) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(map.events.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
  state.counters["commands"] = double(map.events.size() * 5 * 200);
}

void BM_LoadMap500x500With1000Events_Utf8(benchmark::State& state) { LoadBigMap(state, true, false); }
void BM_LoadMap500x500With1000Events_CodePage(benchmark::State& state) { LoadBigMap(state, false, false); }
void BM_LoadMap500x500With1000Events_Utf8Scrambled(benchmark::State& state) { LoadBigMap(state, true, true); }
void BM_LoadMap500x500With1000Events_CodePageScrambled(benchmark::State& state) {
  LoadBigMap(state, false, true);
}

}  // namespace

BENCHMARK(BM_LoadMap500x500With1000Events_Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMap500x500With1000Events_CodePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMap500x500With1000Events_Utf8Scrambled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMap500x500With1000Events_CodePageScrambled)->Unit(benchmark::kMillisecond);
