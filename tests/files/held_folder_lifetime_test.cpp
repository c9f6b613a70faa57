// A held folder lives as long as whoever resolves beneath it: a worker that resolves names while the game
// ends (its folders let go) or another game folder is held finds the folder it began with, open, and never a
// descriptor whose number went to another folder.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "files/file_layer.h"
#include "files/game_file.h"
#include "files/held_folder.h"

namespace {

TEST(HeldFolderLifetimeTest, AWorkerResolvingWhileTheGameEndsReadsOnlyItsOwnFolder) {
  EndFileLayer();
  test::TempGameFolder game;
  test::TempGameFolder other;
  const std::string name = "a/b/c/d/e/f.txt";
  game.WriteFile(name, "game");
  other.WriteFile(name, "other");
  ASSERT_TRUE(HoldGameFolder(game.Path()));
  std::atomic<bool> ending{false};
  std::atomic<long> wrong{0};
  std::thread worker([&] {
    while (!ending) {
      std::vector<uint8_t> bytes;
      if (ReadWholeContainedFile(game.Path(), name, bytes) &&
          std::string(bytes.begin(), bytes.end()) != "game") {
        ++wrong;
      }
    }
  });
  for (int round = 0; round < 3000; ++round) {
    ASSERT_TRUE(HoldGameFolder(other.Path()));
    ASSERT_TRUE(HoldGameFolder(game.Path()));
    EndFileLayer();  // the game ends: every held folder let go
  }
  ending = true;
  worker.join();
  EXPECT_EQ(wrong, 0) << "the worker read another folder's file through a descriptor whose number was reused";
}

}  // namespace
