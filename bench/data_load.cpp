// Loading a big map: 500 x 500 cells, 1,000 events x 5 pages x 200 commands, UTF-8 and code-page texts.
#include <benchmark/benchmark.h>

#include "data/map_data.h"
#include "files/file_data_stream.h"
#include "support/data_writers.h"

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

void LoadBigMap(benchmark::State& state, bool utf8) {
  const std::vector<uint8_t> file =
      test::WriteMapFile(BigMap(), utf8 ? test::PlainUtf8File() : test::PlainCodePageFile());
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

void BM_LoadMap500x500With1000Events_Utf8(benchmark::State& state) { LoadBigMap(state, true); }
void BM_LoadMap500x500With1000Events_CodePage(benchmark::State& state) { LoadBigMap(state, false); }

}  // namespace

BENCHMARK(BM_LoadMap500x500With1000Events_Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMap500x500With1000Events_CodePage)->Unit(benchmark::kMillisecond);
