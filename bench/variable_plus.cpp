// The variable operation plus (command 124) on a 200 x 200 map with 1,000 events and 1,000 pictures: 10^6
// passes of a program of ten 124 commands of one query, in ns per command. A program of ten empty commands,
// run the same way in the same run, gives the interpreter's own cost per line for comparison. The heap
// allocations of the query passes beyond those of the empty passes are counted per command.
//
// Times are the thread's CPU time, so a pass preempted on a shared machine is not charged for it.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "thread_cpu_time.h"
#include "data/basic_data.h"
#include "data/database.h"
#include "data/map_data.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_event.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "picture/picture_list.h"
#include "state/data_version.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "variables/zere_variables.h"

std::atomic<int64_t> gAllocations{0};

// The counting replacement of the global allocation functions (the compiler takes the free for a mismatch).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kPasses = 1000000;
constexpr int kBody = 10;
constexpr int32_t kSide = 200;
constexpr int32_t kEvents = 1000;
constexpr int32_t kPictures = 1000;
constexpr int32_t kVar = 2000000;
constexpr int32_t kMiddle = 500;  // the event and picture asked about, half-way down the lists

constexpr int32_t Character(int32_t op = 0) { return (1 << 12) | (op << 8); }
constexpr int32_t Position(int32_t query) { return (2 << 12) | (query << 16); }
constexpr int32_t Picture() { return 4 << 12; }

void SetUpGame() {
  gSceneController.sceneState = SCENE_PLAY;
  gDataVersion = 10000;
  gTileSize = 32;
  gScreenWidth = 640, gScreenHeight = 480, gScreenScale = 1;
  InitBasicData();
  gBasicData.utf8 = 1;
  gSystemDatabase.types.assign(16, DatabaseType());
  gSystemDatabase.types[14].entries.Resize(100);
  gVariables = Zere_Variables();
  gMap = Zere_Map();
  gMap.mapId = 1;
  gMap.mapData.info.width = gMap.mapData.info.height = kSide;
  gMap.mapData.ResetLayers();
  gMap.tileFlags.assign(64, 0);
  gMap.terrainTags.assign(64, 0);
  gMap.events.reserve(kEvents);
  for (int32_t id = 0; id < kEvents; ++id) {
    MapEventData data;
    data.id = id;
    data.x = id % 40 * 5;  // one event on every fifth column of every eighth row
    data.y = id / 40 * 8;
    gMap.events.emplace_back(data, gMap.mapId);
  }
  gPictures = PictureList();
  for (int32_t n = 0; n < kPictures; ++n) {
    Zere_Picture p;
    p.number = n;
    p.x = p.startX = p.y = p.startY = n;
    p.framesLeft = -1;
    gPictures.pictures.push_back(p);
  }
  gPictures.Reindex();
}

std::vector<EventCommand> Program(std::vector<int32_t> args) {
  std::vector<EventCommand> list(kBody);
  for (EventCommand& c : list) c.args = args;
  list.emplace_back().args = {COMMAND_END};
  return list;
}

// CPU time of the passes of `program`, run as map event `event`.
int64_t Passes(const std::vector<EventCommand>& program, int32_t event, int passes = kPasses) {
  Zere_Interpreter in;
  const int64_t start = ThreadCpuNanoseconds();
  for (int i = 0; i < passes; ++i) {
    gCommandSteps = 0;
    in.Start(&program, event, -1);
    in.Update();
  }
  return ThreadCpuNanoseconds() - start;
}

void RunQuery(benchmark::State& state, std::vector<int32_t> args, int32_t event = kMiddle) {
  SetUpGame();
  const std::vector<EventCommand> program = Program(std::move(args));
  const std::vector<EventCommand> empty = Program({0});
  Passes(program, event, 1);  // the first pass builds what later ones reuse (the event index)
  int64_t queries = 0, lines = 0, queryAllocations = 0, lineAllocations = 0;
  for (auto _ : state) {
    const int64_t before = gAllocations;
    queries += Passes(program, event);
    const int64_t between = gAllocations;
    lines += Passes(empty, event);
    queryAllocations += between - before;
    lineAllocations += gAllocations - between;
  }
  const double commands = double(state.iterations()) * kPasses * kBody;
  state.counters["ns_per_command"] = double(queries) / commands;
  state.counters["empty_line_ns"] = double(lines) / commands;
  state.counters["allocations_per_command"] = double(queryAllocations - lineAllocations) / commands;
  state.counters["result"] = gVariables.GetValue(kVar);
}

// Map event 500 (this event) and the player.
void BM_CharacterTileX(benchmark::State& state) { RunQuery(state, {124, kVar, Character(), -1, 0}); }
void BM_PlayerTileX(benchmark::State& state) { RunQuery(state, {124, kVar, Character(), -2, 0}); }
void BM_CharacterScreenX(benchmark::State& state) { RunQuery(state, {124, kVar, Character(), -1, 6}); }
void BM_TileNumber(benchmark::State& state) { RunQuery(state, {124, kVar, Position(4), 120, 80}); }
void BM_Passability(benchmark::State& state) { RunQuery(state, {124, kVar, Position(2), 120, 80}); }
// Event 500 stands at tile (100, 96); the cell beside it holds none.
void BM_EventAtCell(benchmark::State& state) { RunQuery(state, {124, kVar, Position(1), 100, 96}); }
void BM_EventAtEmptyCell(benchmark::State& state) { RunQuery(state, {124, kVar, Position(1), 101, 96}); }
void BM_PictureProperty(benchmark::State& state) { RunQuery(state, {124, kVar, Picture(), kMiddle, 0}); }

BENCHMARK(BM_CharacterTileX)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerTileX)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CharacterScreenX)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileNumber)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Passability)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventAtCell)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventAtEmptyCell)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureProperty)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
