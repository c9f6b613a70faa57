// Writes the seed inputs of the data-reader harnesses, made by the fixture writers:
//   data_seeds OUT  ->  OUT/archive, OUT/data_file, OUT/save_block, OUT/key_file
// Each input starts with the selector bytes of its harness (data_fuzz_inputs.h).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "authoring/database_writers.h"
#include "authoring/key_file_writer.h"
#include "authoring/replay_writer.h"
#include "authoring/sample_records.h"
#include "authoring/system_block_writer.h"
#include "data/database_save.h"
#include "data/move_route.h"
#include "data_fuzz_inputs.h"
#include "files/save_buffer.h"
#include "runtime/replay_record.h"
#include "seed_writer.h"
#include "state/zere_system.h"
#include "support/archive_fixture.h"

namespace fs = std::filesystem;

namespace {

// The archive harness takes its whole input as the image, so these seeds have no selector bytes
// (the empty braces). One set of files is packed under changing options, so that the seeds differ
// in the container and not in the contents.
void WriteArchiveSeeds(const fs::path& out) {
  const std::vector<test::ArchivePackFile> small = {
      {"a.txt", test::SampleData(60, 1), test::ArchiveCoding::kPlain},
      {"B/lz.dat", test::SampleData(200, 2), test::ArchiveCoding::kLz},
      {"B/C/h.dat", test::SampleData(150, 3), test::ArchiveCoding::kHuffman},
      {"B/C/both.dat", test::SampleData(400, 4), test::ArchiveCoding::kBoth},
      {"part.dat", test::SampleData(2100, 5), test::ArchiveCoding::kHuffman},
      {"E/", "", test::ArchiveCoding::kPlain},
  };
  test::ArchivePackOptions options;
  fuzz::SaveSeed(out, "small", {}, test::PackArchive(small, options));
  options.huffmanKb = 1;
  fuzz::SaveSeed(out, "partial-huffman", {}, test::PackArchive(small, options));
  // huffmanKb is still 1 here: the options add up until they are reset below.
  options.rawTable = true;
  fuzz::SaveSeed(out, "raw-table", {}, test::PackArchive(small, options));
  options = {};
  options.noKey = true;
  fuzz::SaveSeed(out, "no-key", {}, test::PackArchive(small, options));
  options = {};
  options.programTag = 314;
  fuzz::SaveSeed(out, "tag-314", {}, test::PackArchive(small, options));
  fuzz::SaveSeed(out, "sample", {}, test::PackArchive(test::SampleArchiveFiles(), {}));
}

// Each selector byte holds the loader in its low four bits; the high four stay 0 except in the
// character set seeds, so the other seeds are read with gCharsetIndex 0.
void WriteDataFileSeeds(const fs::path& out) {
  const test::DataFileOptions scrambled;
  for (const auto& [suffix, options] : {std::pair{"-plain", test::PlainUtf8File()},
                                        {"-codepage", test::PlainCodePageFile()},
                                        {"-scrambled", scrambled}}) {
    const std::string s = suffix;
    test::BasicDataFile basic = test::BasicDataFile::Defaults();
    basic.scattered = "abc";
    fuzz::SaveSeed(out, "basic" + s, {fuzz::kBasicData}, test::WriteBasicDataFile(basic, options));
    fuzz::SaveSeed(out, "map" + s, {fuzz::kMapFile}, test::WriteMapFile(test::SampleMap(), options));
    fuzz::SaveSeed(
        out, "common-events" + s, {fuzz::kCommonEvents},
        test::WriteCommonEventFile({test::SampleCommonEvent(), test::SampleCommonEvent()}, options));
    const TileSet tiles = test::SampleTileSet();
    fuzz::SaveSeed(out, "tilesets-v1" + s, {fuzz::kTileSets},
                   test::WriteTileSetFile({tiles, tiles}, 1, options));
    fuzz::SaveSeed(out, "tilesets-v4" + s, {fuzz::kTileSets}, test::WriteTileSetFile({tiles}, 4, options));
  }
  fuzz::SaveSeed(out, "common-file", {fuzz::kCommonFile},
                 test::WriteCommonFile({test::SampleCommonEvent()}, true));
  // Code-page texts of the other character sets (written as plain ASCII, which each of them reads).
  for (const uint8_t charset : {2, 3, 4, 5, 6}) {
    // For charset 2 the byte is 1 | 2 << 4 = 0x21, from which the harness takes loader 1
    // (kMapFile) and gCharsetIndex 2.
    fuzz::SaveSeed(out, "map-charset-" + std::to_string(charset), {uint8_t(fuzz::kMapFile | charset << 4)},
                   test::WriteMapFile(test::SampleMap(), test::PlainCodePageFile()));
  }
  const Database db = fuzz::ChangeableGameDatabase();
  test::DatabaseFileOptions datOptions;
  datOptions.container = test::PlainUtf8File();
  std::vector<uint8_t> dat = test::WriteDatabaseDat(db.types, datOptions);
  const std::vector<uint8_t> project = test::WriteDatabaseProject(db.definitions);
  // Both files travel in one input, the ".project" directly behind the ".dat"; only the length in
  // the selector bytes tells the harness where to split them.
  dat.insert(dat.end(), project.begin(), project.end());
  // After the insert, dat.size() - project.size() is the length of the ".dat" alone. It goes out
  // low byte first: 300 would become 44, 1, which the harness joins again as 44 | 1 << 8. Two
  // bytes hold at most 65535, so a larger fixture would be split at the wrong place.
  fuzz::SaveSeed(
      out, "database",
      {fuzz::kDatabase, uint8_t(dat.size() - project.size()), uint8_t((dat.size() - project.size()) >> 8)},
      dat);
}

// Every seed here starts with two bytes, the reader and the save version index. The readers other
// than the system block get 0 as the second byte, which also leaves kCodePageTexts unset.
void WriteSaveBlockSeeds(const fs::path& out) {
  Zere_System system;
  system.stringList = {"a", "b"};
  system.valueList = {1, 2, 3};
  system.filtersEnabled = 1;
  // Steps through every fourth of the 29 versions: indexes 0, 4, 8 up to 28, which are versions
  // 96, 101, 106 up to 142. The second selector byte is the index, while the writer takes the
  // version itself.
  for (int i = 0; i < fuzz::kSaveVersionCount; i += 4) {
    fuzz::SaveSeed(out, "system-" + std::to_string(fuzz::kSaveVersions[i]), {fuzz::kSystemBlock, uint8_t(i)},
                   test::WriteSystemBlock(system, fuzz::kSaveVersions[i]));
  }
  // Made by the game's own Save instead of the fixture writer, and labelled with the last index.
  // The last entry of kSaveVersions must therefore be the version that Save writes.
  fuzz::SaveSeed(out, "system-current", {fuzz::kSystemBlock, uint8_t(fuzz::kSaveVersionCount - 1)},
                 test::SaveBufferBytes([&](SaveBuffer& b) { system.Save(b); }));
  test::ByteWriter replay;
  test::WriteReplayRecord(replay,
                          {{REPLAY_SEED_RECORD, 1234}, {3, REPLAY_UP}, {240, 0}, {REPLAY_SEED_CHECK, 9}});
  fuzz::SaveSeed(out, "replay", {fuzz::kReplayRecord, 0}, replay.Take());
  // The same database that the harness reads against, so the block agrees with its types and
  // fields.
  Database changeable = fuzz::ChangeableGameDatabase();
  // The block is written through the shared save buffer.
  gSaveBuffer.BeginMeasure();
  SaveChangeableDb(changeable);
  // The first pass measures and the second writes, so the database must not change between the two
  // calls.
  gSaveBuffer.BeginWrite();
  SaveChangeableDb(changeable);
  // The bytes up to position are copied into a vector of their own before Release is called on the
  // shared buffer.
  fuzz::SaveSeed(out, "changeable-db", {fuzz::kChangeableDbBlock, 0},
                 std::vector<uint8_t>(gSaveBuffer.data, gSaveBuffer.data + gSaveBuffer.position));
  gSaveBuffer.Release();
  const MoveRoute route = test::SampleMoveRoute();
  fuzz::SaveSeed(out, "move-route", {fuzz::kMoveRoute, 0},
                 test::SaveBufferBytes([&](SaveBuffer& b) { route.Save(b); }));
}

void WriteKeyFileSeeds(const fs::path& out) {
  test::KeyFileSpec spec;
  spec.key = "seed key string";
  spec.extensionIndex = 3;
  fuzz::SaveSeed(out, "key-file", {fuzz::kKeyFileBesideGame}, test::MakeArchiveKeyFile(spec));
  // The spec is reused: only the key changes from here on, and extensionIndex stays 3 in all three
  // seeds.
  spec.key.clear();
  fuzz::SaveSeed(out, "key-file-empty", {fuzz::kKeyFileInDataFolder}, test::MakeArchiveKeyFile(spec));
  spec.key = "stored key";
  fuzz::SaveSeed(out, "key-store", {fuzz::kKeyStore}, test::MakeKeyStore(spec));
}

}  // namespace

int main(int argc, char** argv) {
  // Pairs each output folder with the function that fills it; a new group of seeds needs its row
  // here.
  return fuzz::RunSeedWriter(argc, argv, "data_seeds",
                             {{"archive", WriteArchiveSeeds},
                              {"data_file", WriteDataFileSeeds},
                              {"save_block", WriteSaveBlockSeeds},
                              {"key_file", WriteKeyFileSeeds}});
}
