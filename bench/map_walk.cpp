// Map events walking at random on a 200 x 200 map: the cost of one frame's update of every event (a random
// step whenever one stands, then its per-frame update), for 100 and 1,000 events. The step tests look at
// the events around their target through the map's event index; the ratio of the two figures shows that a
// frame grows with the events and not with their square.

#include <benchmark/benchmark.h>

#include "data/basic_data.h"
#include "map/event_index.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "state/random.h"
#include "state/startup_globals.h"

namespace {

constexpr int32_t kMapTiles = 200;

void SetUpWalk(int64_t count) {
  InitBasicData();
  gBasicData.bytes[BYTE_MOVE_DIRECTIONS] = 4;
  gTileSize = 32;
  gFrameStep = 1;
  gEventIndexCheck = false;
  NextRandom(RANDOM_SET, 4242);
  gPlayer = Zere_Player();
  gMap = Zere_Map();
  gMap.mapId = 1;
  gMap.mapData.info.width = gMap.mapData.info.height = kMapTiles;
  gMap.mapData.ResetLayers();
  gMap.tileFlags.assign(64, 0);
  gMap.events.resize(size_t(count));
  for (int64_t i = 0; i < count; ++i) {
    Zere_Event& e = gMap.events[size_t(i)];
    e.id = int32_t(i);
    e.SetGraphic("walker.png");
    e.MoveTo(NextRandom(RANDOM_NEXT, 0) % kMapTiles, NextRandom(RANDOM_NEXT, 0) % kMapTiles, 0);
  }
}

void BM_RandomWalkFrame(benchmark::State& state) {
  SetUpWalk(state.range(0));
  for (auto _ : state) {
    for (Zere_Event& e : gMap.events) {
      // The character's random step; an event's own step (Zere_Event::MoveRandom) adds its touch test.
      if (!e.IsMoving()) e.Zere_Character::MoveRandom();
      e.Update();
    }
    benchmark::ClobberMemory();
  }
  state.counters["events"] = double(state.range(0));
  gMap = Zere_Map();
}
BENCHMARK(BM_RandomWalkFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
