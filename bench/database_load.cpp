// Loading a database of 100 types x N entries x 100 items (90 integer, 10 string items in the game's code
// page, scrambled file) and building the name maps of it. The plain names use N = 200, so a smoke run stays
// short; the "Large" variants use N = 10,000 (a 479 MB file) and are left out of the smoke run.
// The large load runs with the type records read one after another and on up to four threads.
// peak_MB is the resident memory a load takes, the file's bytes included; peak_per_file its ratio to the file.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "data/database_names.h"
#include "data/database_type_records.h"
#include "peak_memory.h"

namespace {

constexpr int32_t kTypes = 100;
constexpr int32_t kIntItems = 90;
constexpr int32_t kStringItems = 10;
constexpr int32_t kSmallEntries = 200;
constexpr int32_t kLargeEntries = 10000;

struct DatabaseFiles {
  std::vector<uint8_t> dat, project;
};

// One type of every naming mode used (0 the definition's names, 1 the first string cell), written once in
// the code page and repeated; the definitions name every entry.
DatabaseFiles MakeFiles(int32_t entries) {
  std::vector<int32_t> kinds;
  for (int32_t i = 0; i < kIntItems + kStringItems; ++i) {
    kinds.push_back(i % 10 == 9 ? 2000 + i / 10 : 1000 + i - i / 10);
  }
  DatabaseType type = test::MakeDatabaseType(kinds, entries);
  type.layoutCode = -2;
  std::vector<std::string> entryNames;
  for (int32_t e = 0; e < entries; ++e) {
    for (int32_t i = 0; i < kIntItems; ++i) type.entries.Ints(size_t(e))[i] = e * 7 + i;
    for (int32_t s = 0; s < kStringItems; ++s) type.entries.Strings(size_t(e))[s] = "剣" + std::to_string(e * 10 + s);
    entryNames.push_back("名前" + std::to_string(e));
  }
  test::ByteWriter modes[2];
  for (int32_t mode = 0; mode < 2; ++mode) {
    type.namingMode = mode;
    test::AppendDatabaseTypeRecord(modes[mode], type, false);
  }
  test::ByteWriter body;
  body.U8(uint8_t(DATABASE_VERSION_DEFAULT)).I32(kTypes);
  for (int32_t t = 0; t < kTypes; ++t) body.Bytes(modes[t % 2].Data());
  body.U8(uint8_t(DATABASE_VERSION_DEFAULT));
  test::DataFileOptions container;
  container.utf8 = false;
  DatabaseFiles files;
  files.dat = test::WriteDataFile(DATA_FILE_DATABASE, body.Data(), container);
  std::vector<DatabaseTypeDef> definitions;
  std::vector<std::string> itemNames;
  for (int32_t i = 0; i < kIntItems + kStringItems; ++i) itemNames.push_back("項目" + std::to_string(i));
  for (int32_t t = 0; t < kTypes; ++t) {
    definitions.push_back(test::MakeDatabaseTypeDef("タイプ" + std::to_string(t), itemNames, entryNames));
  }
  files.project = test::WriteDatabaseProject(definitions, DATABASE_VERSION_DEFAULT, false);
  return files;
}

const DatabaseFiles& Files(int32_t entries) {
  static std::map<int32_t, DatabaseFiles> files;
  auto it = files.find(entries);
  if (it == files.end()) it = files.emplace(entries, MakeFiles(entries)).first;
  return it->second;
}

void DatabaseLoad(benchmark::State& state, int32_t entries) {
  const DatabaseFiles& files = Files(entries);
  bench::PeakMemory memory;
  int64_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gUserDatabase = Database();
    memory.Begin();
    std::vector<uint8_t> dat = files.dat, project = files.project;
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        gUserDatabase.LoadFromMemory("BasicData/DataBase", std::move(dat), std::move(project)));
    state.PauseTiming();
    peak = std::max(peak, memory.PeakBytes());
    state.ResumeTiming();
  }
  state.counters["entries"] = double(gUserDatabase.types.size()) * double(entries);
  state.counters["file_MB"] = double(files.dat.size()) / 1e6;
  state.counters["peak_MB"] = double(peak) / 1e6;
  state.counters["peak_per_file"] = double(peak) / double(files.dat.size());
}

void DatabaseNameMaps(benchmark::State& state, int32_t entries) {
  const DatabaseFiles& files = Files(entries);
  gUserDatabase = Database();
  gUserDatabase.LoadFromMemory("BasicData/DataBase", files.dat, files.project);
  for (auto _ : state) BuildDatabaseNameMaps();
  size_t names = 0;
  for (const DatabaseNameMap& map : gDatabaseEntryNameMaps[DATABASE_CODE_USER]) names += map.size();
  state.counters["entry_names"] = double(names);
}

void BM_DatabaseLoad(benchmark::State& state) { DatabaseLoad(state, kSmallEntries); }
// The argument is the most worker threads the type records are read on (0: one after another on the
// calling thread).
void BM_DatabaseLoadLarge(benchmark::State& state) {
  const unsigned workers = DatabaseReadWorkers();
  SetDatabaseReadWorkers(unsigned(state.range(0)));
  DatabaseLoad(state, kLargeEntries);
  SetDatabaseReadWorkers(workers);
}
void BM_DatabaseNameMaps(benchmark::State& state) { DatabaseNameMaps(state, kSmallEntries); }
void BM_DatabaseNameMapsLarge(benchmark::State& state) { DatabaseNameMaps(state, kLargeEntries); }

}  // namespace

BENCHMARK(BM_DatabaseLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatabaseLoadLarge)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DatabaseNameMaps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatabaseNameMapsLarge)->Unit(benchmark::kMillisecond);
