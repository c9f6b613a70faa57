// The data-file loaders fed from the data file stream; the first byte picks the loader (data_fuzz_inputs.h),
// the rest is the file.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "allocation_budget.h"
#include "data/basic_data.h"
#include "data/common_event.h"
#include "data/database.h"
#include "data/map_data.h"
#include "data/tile_set.h"
#include "data_fuzz_inputs.h"
#include "files/file_data_stream.h"
#include "fuzz_quiet.h"
#include "messages/locale_names.h"

namespace {

// Beyond the readers' common budget, a map without stored cells still gets its three layers of empty cells
// (at most the size cap).
constexpr size_t kMapLayersBudget = size_t(MAP_LAYER_COUNT) * MAP_MAX_CELLS_PER_LAYER * sizeof(int32_t);

// A folder that does not exist: the damaged-file path finds nothing to rename.
const std::string kFolder = "/nonexistent-zere-fuzz/";

void LoadDatabase(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t datSize = std::min(size - 2, size_t(data[0] | data[1] << 8));
  Database db;
  db.LoadFromMemory("BasicData/DataBase", std::vector<uint8_t>(data + 2, data + 2 + datSize),
                    std::vector<uint8_t>(data + 2 + datSize, data + size));
}

void Load(fuzz::DataFileLoader loader, const uint8_t* data, size_t size) {
  if (loader == fuzz::kDatabase) return LoadDatabase(data, size);
  gFileDataStream.LoadFromMemory(std::vector<uint8_t>(data, data + size));
  switch (loader) {
    case fuzz::kBasicData:
      LoadBasicDataFromStream(gFileDataStream, kFolder + "Zere.dat", true);
      break;
    case fuzz::kMapFile: {
      MapData map;
      map.LoadFromStream(gFileDataStream, kFolder + "m.mps", "m.mps");
      break;
    }
    case fuzz::kCommonEvents: {
      std::vector<CommonEvent> list = InitCommonEventList();
      LoadCommonEventsFromStream(list, gFileDataStream, kFolder + "CommonEvent.dat");
      break;
    }
    case fuzz::kCommonFile:
      gCommonEvents = InitCommonEventList();
      LoadCommonEventFileFromStream(gFileDataStream, kFolder + "x.common", 1);
      break;
    case fuzz::kTileSets: {
      std::vector<TileSet> list;
      LoadTileSetsFromStream(list, gFileDataStream, kFolder + "TileSetData.dat");
      break;
    }
    default:
      break;
  }
  gFileDataStream.Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || (data[0] & 0x0F) >= fuzz::kLoaderCount) return 0;
  fuzz::RunQuietly([&] {
    InitBasicData();
    gCharsetIndex = data[0] >> 4;
    const fuzz::DataFileLoader loader = fuzz::DataFileLoader(data[0] & 0x0F);
    const size_t fixed = fuzz::FIXED_ALLOCATION_BUDGET + (loader == fuzz::kMapFile ? kMapLayersBudget : 0);
    fuzz::WithinAllocationBudget(size, fixed, fuzz::ALLOCATION_BUDGET_PER_INPUT_BYTE,
                                 [&] { Load(loader, data + 1, size - 1); });
  });
  return 0;
}
