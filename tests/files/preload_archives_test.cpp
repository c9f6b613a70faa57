#include "files/preload_archives.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"

namespace {

constexpr int64_t kMiB = 1024 * 1024;

// Makes sparse files of the given sizes without writing their bytes.
void MakeSized(const test::TempGameFolder& game, const std::string& name, int64_t size) {
  std::string path = game.WriteFile(name, "");
  ASSERT_EQ(truncate(path.c_str(), size), 0);
}

struct PreloadRecorder {
  std::vector<std::string> asked;
  int pumps = 0;
  int pumpsBeforeQuit = -1;  // the pump that first answers false (the run is to end); -1: none does
  std::string failOn;
  std::string refuseOn;  // the archive whose preload is refused memory
  PreloadServices Services() {
    return {[this](const std::string& path) {
              asked.push_back(path);
              if (!refuseOn.empty() && path.find(refuseOn) != std::string::npos) throw std::bad_alloc();
              return path.find(failOn) == std::string::npos || failOn.empty();
            },
            [this] { return ++pumps != pumpsBeforeQuit; }};
  }
};

TEST(ArchivePreloadTest, Budget) {
  EXPECT_EQ(PreloadBudget(1000), 600);
  EXPECT_EQ(PreloadBudget(0), 0);
  EXPECT_EQ(PreloadBudget(int64_t(100) << 30), PRELOAD_BUDGET_CAP);
}

TEST(ArchivePreloadTest, SingleArchiveBesideTheGame) {
  struct Case {
    int64_t size, available;
    bool preloaded;
  };
  const std::vector<Case> cases = {
      {10 * kMiB, 1024 * kMiB, true},
      {200 * kMiB, int64_t(64) << 30, false},  // 128 MiB or more: read from the file on demand
      {128 * kMiB, int64_t(64) << 30, false},
      {10 * kMiB, 16 * kMiB, false},  // budget 9.6 MiB
      {0, 1024 * kMiB, false},
  };
  for (const Case& c : cases) {
    test::TempGameFolder game;
    MakeSized(game, "Data.tarv", c.size);
    MakeSized(game, "Data/Map.tarv", kMiB);  // never looked at while Data.tarv exists
    PreloadRecorder recorder;
    std::vector<std::string> done =
        PreloadArchives({game.Path(), "Data/"}, ".tarv", c.available, recorder.Services());
    EXPECT_EQ(done.size(), c.preloaded ? 1u : 0u) << c.size;
    EXPECT_EQ(recorder.asked.size(), c.preloaded ? 1u : 0u) << c.size;
    if (c.preloaded) {
      EXPECT_EQ(done[0], game.PathOf("Data.tarv"));
    }
  }
}

TEST(ArchivePreloadTest, PerFolderArchivesShareTheBudget) {
  test::TempGameFolder game;
  MakeSized(game, "Data/A.tarv", 40 * kMiB);
  MakeSized(game, "Data/B.tarv", 30 * kMiB);
  MakeSized(game, "Data/C.tarv", 20 * kMiB);
  MakeSized(game, "Data/D.tarv", 5 * kMiB);
  MakeSized(game, "Data/E.png", 1 * kMiB);
  PreloadRecorder recorder;
  recorder.failOn = "D.tarv";
  // Budget 60 MiB: A (40) fits, B (30) does not fit the 20 left, C (20) does not (not below 20), D (5) does.
  std::vector<std::string> done =
      PreloadArchives({game.Path(), "Data/"}, ".tarv", 100 * kMiB, recorder.Services());
  EXPECT_EQ(recorder.asked,
            (std::vector<std::string>{game.PathOf("Data/A.tarv"), game.PathOf("Data/D.tarv")}));
  EXPECT_EQ(done, (std::vector<std::string>{game.PathOf("Data/A.tarv")})) << "a failed preload is not kept";
  EXPECT_EQ(recorder.pumps, 2);
}

// Once the message pump says the run is to end, no further archive is read.
TEST(ArchivePreloadTest, AQuitRequestEndsThePreload) {
  test::TempGameFolder game;
  for (const char* name : {"Data/A.tarv", "Data/B.tarv", "Data/C.tarv"}) MakeSized(game, name, kMiB);
  PreloadRecorder recorder;
  recorder.pumpsBeforeQuit = 2;
  const std::vector<std::string> done =
      PreloadArchives({game.Path(), "Data/"}, ".tarv", 100 * kMiB, recorder.Services());
  EXPECT_EQ(done, (std::vector<std::string>{game.PathOf("Data/A.tarv"), game.PathOf("Data/B.tarv")}));
}

// A preload is a cache: an archive whose preload is refused memory is skipped with a line in the error log
// (it is read from its file when needed), and the others are preloaded as before.
TEST(ArchivePreloadTest, AnArchiveRefusedMemoryIsSkippedAndLogged) {
  const struct {
    std::vector<std::string> archives;
    std::string refused;
    std::vector<std::string> done;
    int pumps;
  } cases[] = {
      {{"Data.tarv"}, "Data.tarv", {}, 0},
      {{"Data/A.tarv", "Data/B.tarv", "Data/C.tarv"}, "B.tarv", {"Data/A.tarv", "Data/C.tarv"}, 3},
  };
  for (const auto& c : cases) {
    test::TempGameFolder game;
    for (const std::string& name : c.archives) MakeSized(game, name, kMiB);
    PreloadRecorder recorder;
    recorder.refuseOn = c.refused;
    std::vector<std::string> done;
    try {
      done = PreloadArchives({game.Path(), "Data/"}, ".tarv", 100 * kMiB, recorder.Services());
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << c.refused << ": the refused preload ended the run";
    }
    std::vector<std::string> expected;
    for (const std::string& name : c.done) expected.push_back(game.PathOf(name));
    EXPECT_EQ(done, expected) << c.refused;
    EXPECT_EQ(recorder.pumps, c.pumps) << c.refused;
    const std::string named = c.archives.size() == 1 ? "Data.tarv" : "Data/B.tarv";
    EXPECT_EQ(game.ReadFile("Zere_ErrorLog.txt"),
              "Preload: not enough memory to read " + named +
                  " in advance; it is read from its file when needed.\r\n")
        << c.refused;
  }
}

}  // namespace
