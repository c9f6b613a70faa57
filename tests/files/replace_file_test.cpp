// Whole-file replacement: a failure at any step keeps the old file whole and leaves no temporary file.

#include "files/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>

#include "authoring/temp_game_folder.h"
#include "files/contained_path.h"

namespace {

// Restores the fault setting when a test ends.
struct FaultScope {
  explicit FaultScope(ReplaceStage stage) { gReplaceFileFault = stage; }
  ~FaultScope() { gReplaceFileFault = REPLACE_FAIL_NONE; }
};

// Replaces `relative` in the game folder through its folder, opened beneath it.
bool Replace(const test::TempGameFolder& game, const std::string& relative, std::string_view bytes,
             int* error = nullptr) {
  const ContainedTarget target(game.Path(), relative);
  return target && ReplaceFileAt(target.Folder(), target.Name(), bytes, error);
}

size_t FilesIn(const std::string& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.is_regular_file();
  return n;
}

TEST(ReplaceFileTest, ReplacesWholeWithAPlainFileMode) {
  test::TempGameFolder game;
  const std::string path = game.PathOf("slot.bin");
  ASSERT_TRUE(Replace(game, "slot.bin", "first"));
  ASSERT_TRUE(Replace(game, "slot.bin", std::string("\0second", 7)));
  EXPECT_EQ(game.ReadFile("slot.bin"), std::string("\0second", 7));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u) << "readable like any written file";
  EXPECT_EQ(FilesIn(game.Path()), 1u) << "no temporary file left";
}

TEST(ReplaceFileTest, AFailureAtAnyStepKeepsTheOldFile) {
  const ReplaceStage stages[] = {REPLACE_FAIL_CREATE, REPLACE_FAIL_WRITE, REPLACE_FAIL_SYNC, REPLACE_FAIL_CLOSE,
                                 REPLACE_FAIL_RENAME};
  for (const ReplaceStage stage : stages) {
    test::TempGameFolder game;
    game.WriteFile("slot.bin", "old");
    {
      FaultScope fault(stage);
      EXPECT_FALSE(Replace(game, "slot.bin", "new bytes")) << "stage " << stage;
    }
    EXPECT_EQ(game.ReadFile("slot.bin"), "old") << "stage " << stage;
    EXPECT_EQ(FilesIn(game.Path()), 1u) << "temporary deleted, stage " << stage;
  }
}

TEST(ReplaceFileTest, AMissingFolderOrAFolderInTheWayFails) {
  test::TempGameFolder game;
  EXPECT_FALSE(Replace(game, "none/slot.bin", "x"));
  game.MakeFolder("dir");
  game.WriteFile("dir/keep", "k");
  EXPECT_FALSE(Replace(game, "dir", "x")) << "a file cannot replace a folder";
  EXPECT_EQ(game.ReadFile("dir/keep"), "k");
  EXPECT_EQ(FilesIn(game.Path()), 0u);
}

// Temporary files of writes killed midway ("<name>.tmp-" and six letters or digits) are deleted when their
// target is written next; other names, and the temporary files of other targets, stay.
TEST(ReplaceFileTest, AWriteDeletesTheTemporariesThatKilledWritesOfItsTargetLeft) {
  test::TempGameFolder game;
  const char* removed[] = {"slot.bin.tmp-a1B2c3", "slot.bin.tmp-XXXXXX"};
  const char* kept[] = {"other.bin.tmp-a1B2c3", "slot.bin.tmp-a1B2c",   "slot.bin.tmp-a1B2c3d",
                        "slot.bin.tmp-a1-2c3",  "xslot.bin.tmp-a1B2c3", "slot.bin.tmp"};
  for (const char* name : removed) game.WriteFile(name, "half");
  for (const char* name : kept) game.WriteFile(name, "keep");
  ASSERT_TRUE(Replace(game, "slot.bin", "whole"));
  EXPECT_EQ(game.ReadFile("slot.bin"), "whole");
  for (const char* name : removed) EXPECT_FALSE(game.Exists(name)) << name;
  for (const char* name : kept) EXPECT_TRUE(game.Exists(name)) << name;
  const ContainedTarget folder(game.Path(), "slot.bin");
  RemoveLeftTemporariesAt(folder.Folder(), {});
  const bool keptStill[] = {false, true, true, true, false, true};  // any target's, in the whole folder
  for (size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(game.Exists(kept[i]), keptStill[i]) << kept[i];
}

// A failed step reports its errno, so that a full disk can be told from a refused file.
TEST(ReplaceFileTest, AFailedStepGivesItsError) {
  const ReplaceStage stages[] = {REPLACE_FAIL_CREATE, REPLACE_FAIL_WRITE, REPLACE_FAIL_SYNC,
                                 REPLACE_FAIL_CLOSE, REPLACE_FAIL_RENAME};
  for (const ReplaceStage stage : stages) {
    test::TempGameFolder game;
    gReplaceFileFaultError = ENOSPC;
    int error = 0;
    {
      FaultScope fault(stage);
      EXPECT_FALSE(Replace(game, "slot.bin", "bytes", &error)) << "stage " << stage;
    }
    gReplaceFileFaultError = EIO;
    EXPECT_EQ(error, ENOSPC) << "stage " << stage;
  }
}

}  // namespace
