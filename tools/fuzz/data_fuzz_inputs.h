#pragma once
// The input layouts of the data-reader harnesses, shared with their seed writer (data_seeds): the first byte
// of an input picks the reader, and the save-block harness reads against a fixed changeable database.

#include <cstdint>

#include "authoring/database_writers.h"
#include "data/database.h"

namespace fuzz {

// data_file_fuzz: the loader in the low four bits of the first byte, the game's character set (gCharsetIndex)
// in the high four. A database input holds two more bytes, the length of the ".dat", then the ".dat" and the
// ".project".
enum DataFileLoader : uint8_t {
  kBasicData,
  kMapFile,
  kCommonEvents,
  kCommonFile,
  kTileSets,
  kDatabase,
  kLoaderCount
};

// save_block_fuzz: the reader. The second byte picks the save version of a system block (an index into
// kSaveVersions) and, in its top bit, texts in the game's code page.
enum SaveBlockReader : uint8_t { kSystemBlock, kReplayRecord, kChangeableDbBlock, kMoveRoute, kReaderCount };
constexpr int kSaveVersions[] = {96,  97,  98,  100, 101, 102, 103, 104, 106, 108, 109, 110, 119, 120, 121,
                                 122, 124, 126, 128, 129, 130, 131, 132, 134, 136, 137, 138, 141, 142};
constexpr int kSaveVersionCount = int(sizeof kSaveVersions / sizeof kSaveVersions[0]);
constexpr uint8_t kCodePageTexts = 0x80;

// key_file_fuzz: which file the rest of the input becomes.
enum KeyFileTarget : uint8_t { kKeyFileBesideGame, kKeyFileInDataFolder, kKeyStore, kTargetCount };

// The game's "BasicData/CDataBase" in the save-block harness.
inline Database ChangeableGameDatabase() {
  Database db;
  db.types = {test::MakeDatabaseType({1000, 2000, 1001}, 3), test::MakeDatabaseType({2000}, 2, 1)};
  db.types[0].entries.SetInts(0, {-7, 5});
  db.types[0].entries.SetStrings(0, {"a"});
  db.definitions = {test::MakeDatabaseTypeDef("t", {"a", "b", "c"}, {"e"}, {3, 0, 4}),
                    test::MakeDatabaseTypeDef("u", {"n"}, {"x", "y"})};
  return db;
}

}  // namespace fuzz
