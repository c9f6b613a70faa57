// A game archive whose preload is refused memory: the preload is a cache, so the game starts and reads the
// archive's files from the archive's file; a refusal in that reading still ends the run.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "authoring/archive_packer.h"
#include "authoring/data_writers.h"
#include "authoring/folder_tree.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "data/map_data.h"
#include "files/key_file.h"
#include "files/probe_archive.h"
#include "folder_files.h"
#include "map/zere_map.h"
#include "runtime/run_zere.h"
#include "runtime/shutdown.h"
#include "state/startup_globals.h"
#include "support/allocation_limit.h"
#include "support/archive_fixture.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"

namespace {

class PreloadRefusalTest : public test::FreshGameTest {};

constexpr size_t kMiB = 1024 * 1024;
// Above every single allocation a small game makes while it starts and plays, below the archive's size.
constexpr size_t kLimit = 4 * kMiB;

// The small game with its map in the data folder's archive "MapData.tarv" (which start-up does not read
// before the preload), beside six MiB that no coder shrinks, in parts that each fit the limit.
void WriteGameWithMapArchive(const test::TempGameFolder& game, const std::string& map) {
  test::SmallGame small;
  small.language = 1;
  test::WriteSmallGame(game, small);
  std::vector<test::ArchivePackFile> files = {{"Start.mps", map}};
  for (uint32_t part = 1; part <= 6; ++part) {
    files.push_back({"Padding" + std::to_string(part) + ".bin", test::NoiseData(kMiB, part)});
  }
  test::ArchivePackOptions options;
  options.keyString = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
  game.WriteFile("Data/MapData.tarv", test::PackArchive(files, options));
  authoring::RemoveTree(game.PathOf("Data/MapData"));
}

std::string MapOfWidth(int32_t width) {
  MapData map;
  map.info.width = width;
  map.info.height = width;
  map.ResetLayers();
  const std::vector<uint8_t> bytes = test::WriteMapFile(map, test::PlainUtf8File());
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(PreloadRefusalTest, ARefusedPreloadIsSkippedAndTheGameReadsTheArchiveFile) {
  const std::string kLogLine =
      "Preload: not enough memory to read Data/MapData.tarv in advance; it is read from its file when "
      "needed.\r\n";
  const std::string kText = "The game ends because it ran out of memory.";
  const struct {
    const char* what;
    int32_t mapWidth;  // the map read from the archive's file: 700 x 700 cells hold more than the limit
  } cases[] = {
      {"the preload refused", 30},
      {"the preload refused, then the map read from the archive's file", 700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool mapFits = c.mapWidth < 700;
    test::FreshGame fresh;
    test::TempGameFolder game;
    WriteGameWithMapArchive(game, MapOfWidth(c.mapWidth));

    int32_t width = 0;
    size_t preloaded = 1;
    RunOptions options;
    options.hiddenWindow = true;
    options.onPass = [&](int pass) {
      width = gMap.GetWidth();
      preloaded = gPreloadedArchives.size();
      return pass < 3;
    };
    test::MessageBoxRecorder boxes;
    test::ScriptedModalWait wait;
    test::ExitTrap exitTrap;
    int code = -100;
    size_t refused = 0;
    testing::internal::CaptureStderr();
    try {
      const test::AllocationLimit limit(kLimit);
      const int result = RunZere({game.Path()}, options);
      refused = limit.Refused();
      ShutdownAndExit(result != 0 ? 1 : 0);  // as the program and the driver end
    } catch (const test::ProcessExit& exit) {
      code = exit.code;
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "a refused allocation left the run (the program would abort)";
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string log = game.ReadFile("Zere_ErrorLog.txt");
    EXPECT_EQ(log.substr(0, kLogLine.size()), kLogLine);
    if (mapFits) {
      EXPECT_EQ(code, 0) << err;
      EXPECT_EQ(refused, 1u) << "the archive's image alone is refused";
      EXPECT_EQ(width, c.mapWidth) << "the map read from the archive's file";
      EXPECT_EQ(preloaded, 0u) << "the refused archive is not listed as preloaded";
      EXPECT_EQ(log, kLogLine);
      EXPECT_TRUE(boxes.Boxes().empty());
    } else {
      EXPECT_EQ(code, 1);
      std::string shown = log;
      for (const auto& box : boxes.Boxes()) shown += box.text;
      EXPECT_EQ(test::Occurrences(shown, kText), 1u) << "the out-of-memory text, once: " << shown << err;
    }
  }
}

}  // namespace
