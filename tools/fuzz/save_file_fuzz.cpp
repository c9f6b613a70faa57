// A whole save file: the first byte holds the flags of save_file_game.h, the rest is the plain body from
// offset 20 on, framed here with its header (and scrambled with its checksum when asked) and written as slot
// 1 of a small started game. Then one variable and one string are read from the file through the save manager
// (the container, the verification and every section into a snapshot), a file that loads is written again
// and must load, and with kLiveLoad the file is loaded into the live game. Each step has its own allocation
// budget; the live load's allows for the live map's tile layers (below).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "allocation_budget.h"
#include "authoring/save_file_writer.h"
#include "data/map_data.h"
#include "fuzz_quiet.h"
#include "save/save_keys.h"
#include "save/save_manager.h"
#include "save_file_game.h"
#include "state/scene_controller.h"

namespace {

// A file that loads is written again by the save writer; that file must load too (a save the runtime wrote is
// never taken for a damaged one).
void CheckWrittenAgain(const std::string& key) {
  if (!gSaveManager.WriteFile(SAVE_WRITE_SILENT, key)) return;
  ReplaceSaveManager(SaveManager());
  if (!gSaveManager.LoadFile(1, false, false, fuzz::kSavePrefix)) {
    std::fprintf(stderr, "a file written from a loaded snapshot does not load\n");
    std::abort();
  }
}

// The file written as slot 1 and read through the save manager into snapshots.
void ReadIntoSnapshots(fuzz::SaveFileGame& game, const std::string& key, const std::vector<uint8_t>& file) {
  game.folder.WriteFile(SaveRelativePath(key), file);
  ReplaceSaveManager(SaveManager());
  const bool loaded = gSaveManager.LoadFile(1, false, false, fuzz::kSavePrefix);
  gSaveManager.ReadValueFromFile(1, fuzz::kSavedValueId, fuzz::kSavePrefix);
  gSaveManager.ReadStringFromFile(1, fuzz::kSavedStringId, fuzz::kSavePrefix);
  if (loaded) CheckWrittenAgain(key);
  ReplaceSaveManager(SaveManager());
}

void LoadLive(fuzz::SaveFileGame& game, const std::string& key, const std::vector<uint8_t>& file) {
  ReplaceSaveManager(SaveManager());
  game.folder.WriteFile(SaveRelativePath(key), file);  // a damaged file was renamed
  gSaveManager.LoadFile(1, true, false, fuzz::kSavePrefix);
  gSceneController.stateReplaced = 0;
  ReplaceSaveManager(SaveManager());
}

// A live load of a record without tile layers lays the live map's layers out for the saved size, up to what
// a map file may hold, for the map file to fill in the next frame: that much more than the snapshot reads.
constexpr size_t LIVE_LAYERS_ALLOWANCE = size_t(MAP_LAYER_COUNT) * size_t(MAP_MAX_CELLS_PER_LAYER) * 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::RunQuietly([&] {
    fuzz::SaveFileGame& game = fuzz::StartSaveFileGame();
    const uint8_t flags = data[0];
    test::SaveFrame frame;
    if (!(flags & fuzz::kScrambled)) frame.seeds[0] = frame.seeds[1] = frame.seeds[2] = 0;
    if (flags & fuzz::kCodePageFile) frame.utf8Flag = 0;
    const std::string key = SaveKeyOf(SavePath(1, fuzz::kSavePrefix));
    const std::vector<uint8_t> file = test::FrameSaveFile(std::vector<uint8_t>(data + 1, data + size), frame);
    fuzz::WithinAllocationBudget(size, fuzz::FIXED_ALLOCATION_BUDGET, fuzz::ALLOCATION_BUDGET_PER_INPUT_BYTE,
                                 [&] { ReadIntoSnapshots(game, key, file); });
    if (!(flags & fuzz::kLiveLoad)) return;
    fuzz::WithinAllocationBudget(size, fuzz::FIXED_ALLOCATION_BUDGET + LIVE_LAYERS_ALLOWANCE,
                                 fuzz::ALLOCATION_BUDGET_PER_INPUT_BYTE, [&] { LoadLive(game, key, file); });
  });
  return 0;
}
