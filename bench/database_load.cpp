// Loading a database of 100 types x N entries x 100 items (90 integer, 10 string items in the game's code
// page, scrambled file) and building the name maps of it. N is 10,000 for the full figure; it comes from
// the environment variable ZERE_BENCH_DB_ENTRIES and defaults to 200, so a smoke run stays short.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/database_names.h"
#include "support/database_writers.h"

namespace {

constexpr int32_t kTypes = 100;
constexpr int32_t kIntItems = 90;
constexpr int32_t kStringItems = 10;

int32_t EntriesPerType() {
  const char* value = std::getenv("ZERE_BENCH_DB_ENTRIES");
  const int32_t entries = value ? std::atoi(value) : 200;
  return entries > 0 ? entries : 200;
}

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
    DatabaseRecord& record = type.entries[size_t(e)];
    for (int32_t i = 0; i < kIntItems; ++i) record.ints[size_t(i)] = e * 7 + i;
    for (int32_t s = 0; s < kStringItems; ++s) record.strings[size_t(s)] = "剣" + std::to_string(e * 10 + s);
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

const DatabaseFiles& Files() {
  static const DatabaseFiles files = MakeFiles(EntriesPerType());
  return files;
}

void BM_DatabaseLoad(benchmark::State& state) {
  const DatabaseFiles& files = Files();
  for (auto _ : state) {
    state.PauseTiming();
    gUserDatabase = Database();
    std::vector<uint8_t> dat = files.dat, project = files.project;
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        gUserDatabase.LoadFromMemory("BasicData/DataBase", std::move(dat), std::move(project)));
  }
  state.counters["entries"] = double(gUserDatabase.types.size()) * double(EntriesPerType());
  state.counters["file_MB"] = double(files.dat.size()) / 1e6;
}
BENCHMARK(BM_DatabaseLoad)->Unit(benchmark::kMillisecond);

void BM_DatabaseNameMaps(benchmark::State& state) {
  const DatabaseFiles& files = Files();
  gUserDatabase = Database();
  gUserDatabase.LoadFromMemory("BasicData/DataBase", files.dat, files.project);
  for (auto _ : state) BuildDatabaseNameMaps();
  state.counters["entry_names"] = double(gDatabaseEntryNameMaps[DATABASE_CODE_USER].size());
}
BENCHMARK(BM_DatabaseNameMaps)->Unit(benchmark::kMillisecond);

}  // namespace
