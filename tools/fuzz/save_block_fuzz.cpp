// The readers of save-file blocks through a SaveBuffer; the first two bytes pick the reader and the save
// version (data_fuzz_inputs.h), the rest is the block.

#include <cstdint>
#include <memory>
#include <vector>

#include "allocation_budget.h"
#include "authoring/database_writers.h"
#include "authoring/temp_game_folder.h"
#include "data/database.h"
#include "data/database_load.h"
#include "data/database_save.h"
#include "data/move_route.h"
#include "data_fuzz_inputs.h"
#include "files/save_buffer.h"
#include "fuzz_quiet.h"
#include "messages/locale_names.h"
#include "platform/graphics/recording.h"
#include "runtime/replay_record.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// The global screen size and the recording graphics both take this value, so that they agree.
constexpr int kScreenSize = 16;

// The game the changeable database block is read against, loaded once: it stays in place for the run.
struct Game {
  // Must stay declared before scope, which is built from it. Both exist before the constructor's
  // body writes the database files.
  test::TempGameFolder folder;
  test::DatabaseFolderScope scope{folder};
  Game() {
    Database small;
    small.types.push_back(test::MakeDatabaseType({1000}, 1));
    small.definitions.push_back(test::MakeDatabaseTypeDef("s", {"i"}, {"e"}));
    test::WriteDatabaseFiles(folder, "BasicData/SysDataBase", small);
    test::WriteDatabaseFiles(folder, "BasicData/DataBase", small);
    test::WriteDatabaseFiles(folder, "BasicData/CDataBase", fuzz::ChangeableGameDatabase());
    // Loads only after all three databases are on disk.
    LoadDatabases(false);
  }
};

// The static's initialiser does the work on the first call, and later calls find it done. The
// globals and the graphics are set before Game loads its databases. If a FuzzExit leaves the
// initialiser, the static stays unset and the next input tries again.
void SetUpGame() {
  static const std::unique_ptr<Game> game = [] {
    gCharsetIndex = 1;
    gScreenWidth = kScreenSize;
    gScreenHeight = kScreenSize;
    platform::UseRecordingGraphics(kScreenSize, kScreenSize);
    return std::make_unique<Game>();
  }();
}

void Read(fuzz::SaveBlockReader reader, uint8_t flags, std::vector<uint8_t> bytes) {
  SaveBuffer& b = gSaveBuffer;
  b.BeginRead(std::move(bytes));
  b.textIsUtf8 = (flags & fuzz::kCodePageTexts) ? 0 : 1;
  // Only the system block is read at differing versions. The code-page bit is masked off first,
  // then the remainder keeps the index inside kSaveVersions for every flags value.
  b.saveVersion = int16_t(reader == fuzz::kSystemBlock
                              ? fuzz::kSaveVersions[(flags & ~fuzz::kCodePageTexts) % fuzz::kSaveVersionCount]
                              : SAVE_VERSION);
  switch (reader) {
    case fuzz::kSystemBlock: {
      Zere_System system;
      system.Load(b);
      // Drops the effect screen that a filter setting made.
      if (system.effectScreen != -1) platform::UseRecordingGraphics(kScreenSize, kScreenSize);
      break;
    }
    case fuzz::kReplayRecord: {
      ReplayRecord record;
      record.Read(b);
      break;
    }
    case fuzz::kChangeableDbBlock: {
      // The loader is given no buffer, which is why the block was put into the global gSaveBuffer
      // and not into a local one.
      Database target;
      LoadChangeableDbFromSave(target);
      break;
    }
    case fuzz::kMoveRoute: {
      MoveRoute route;
      route.Read(b);
      break;
    }
    default:
      break;
  }
  b.Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first check lets data + 2 be formed; exactly two bytes give an empty block. The second
  // keeps the cast to SaveBlockReader below kReaderCount.
  if (size < 2 || data[0] >= fuzz::kReaderCount) return 0;
  fuzz::RunQuietly([&] {
    // Stands outside the budget, so the one-time loading of the game is not charged to the first
    // input.
    SetUpGame();
    fuzz::WithinAllocationBudget(
        size, fuzz::FIXED_ALLOCATION_BUDGET, fuzz::ALLOCATION_BUDGET_PER_INPUT_BYTE,
        [&] { Read(fuzz::SaveBlockReader(data[0]), data[1], std::vector<uint8_t>(data + 2, data + size)); });
  });
  return 0;
}
