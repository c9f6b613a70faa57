// Saving and reading the game state of a large map: a 500 x 500 map with 1,000 events, the player with the
// party and 5,000 pictures. "Copy" copies the live state into a snapshot, "Measure" and "Write" are the two
// passes of the save writer over it, "Read" reads the written bytes into a snapshot (not live). "Memcpy"
// copies the written byte count once: compare the others with it in one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "authoring/sample_records.h"
#include "files/save_buffer.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "picture/picture_list.h"
#include "support/fresh_game.h"

namespace {

constexpr int32_t kSide = 500;
constexpr int kEvents = 1000;
constexpr int kPictures = 5000;

struct State {
  Zere_Map map;
  Zere_Player player;
  PictureList pictures;
};

// The live state: every cell, event and picture different, routes on the events.
void MakeLiveState(State& s) {
  s.map.mapId = 7;
  s.map.mapData.info.width = s.map.mapData.info.height = kSide;
  s.map.mapData.ResetLayers();
  for (size_t i = 0; i < s.map.mapData.cells.size(); ++i) s.map.mapData.cells[i] = int32_t(i % 4000);
  s.map.tileFlags.assign(4000, 0x0F);
  for (int i = 0; i < kEvents; ++i) {
    Zere_Event& e = s.map.events.emplace_back();
    e.id = i, e.x = i % kSide, e.y = i / 2;
    e.graphic = "event" + std::to_string(i % 50) + ".png";
    e.route = test::SampleMoveRoute();
  }
  s.player.followers.resize(5);
  s.player.stepHistory.assign(256, 2);
  for (int i = 0; i < kPictures; ++i) {
    Zere_Picture& p = s.pictures.pictures.emplace_back();
    p.number = i;
    p.fileName = "picture" + std::to_string(i % 100) + ".png";
    p.filters = {{3, 0, 0, 0, 0}};
  }
  s.pictures.Reindex();
}

void WriteState(SaveBuffer& b, const State& s) {
  s.map.Save(b);
  s.player.Save(b);
  s.pictures.Save(b);
}

std::vector<uint8_t> Written(const State& s) {
  return test::SaveBufferBytes([&](SaveBuffer& b) { WriteState(b, s); });
}

struct Fixture {
  test::FreshGame game;
  State live;
  std::vector<uint8_t> bytes;
  Fixture() {
    MakeLiveState(live);
    bytes = Written(live);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void Finish(benchmark::State& state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Shared().bytes.size()));
  state.counters["bytes"] = double(Shared().bytes.size());
}

void BM_Memcpy(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Shared().bytes;
  std::vector<uint8_t> target(bytes.size());
  for (auto _ : state) {
    std::memcpy(target.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  Finish(state);
}

void BM_CopyIntoSnapshot(benchmark::State& state) {
  const State& live = Shared().live;
  State snapshot;
  for (auto _ : state) {
    snapshot.map = live.map;
    snapshot.player = live.player;
    snapshot.pictures = live.pictures;
    benchmark::ClobberMemory();
  }
  Finish(state);
}

void BM_MeasurePass(benchmark::State& state) {
  const State& live = Shared().live;
  SaveBuffer b;
  for (auto _ : state) {
    b.BeginMeasure();
    WriteState(b, live);
    benchmark::DoNotOptimize(b.position);
  }
  Finish(state);
}

void BM_WritePass(benchmark::State& state) {
  const State& live = Shared().live;
  SaveBuffer b;
  b.BeginMeasure();
  WriteState(b, live);
  const int32_t measured = b.position;
  for (auto _ : state) {
    b.position = measured;
    b.BeginWrite();  // allocates the measured size, as the save writer does once per save
    WriteState(b, live);
    benchmark::DoNotOptimize(b.data);
  }
  Finish(state);
}

void BM_Read(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Shared().bytes;
  SaveBuffer b;
  State snapshot;
  for (auto _ : state) {
    b.BeginRead(bytes);  // the loader hands the whole file over
    b.saveVersion = SAVE_VERSION;
    snapshot.map.Reset();
    snapshot.pictures.Clear(false);
    const bool read =
        snapshot.map.Load(b, false) && snapshot.player.Load(b) && snapshot.pictures.Load(b, false);
    if (!read) state.SkipWithError("the written state did not read back");
  }
  Finish(state);
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyIntoSnapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasurePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WritePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read)->Unit(benchmark::kMicrosecond);

}  // namespace
