#include "files/download_merge.h"

#include <gtest/gtest.h>

#include <string>

#include "authoring/temp_game_folder.h"

namespace {

TEST(DownloadMergeTest, MovesWaitingDownloadsIntoTheDataFolder) {
  test::TempGameFolder game;
  game.WriteFile("Data/Map/X.png", "old");
  game.WriteFile("Data/_NetDownloadData/Map/X.png", "new");
  game.WriteFile("Data/_NetDownloadData/Map/Deep/Y.txt", "y");
  game.WriteFile("Data/_NetDownloadData/Top.txt", "top");
  MergeDownloadedData({game.Path(), "Data/"});
  EXPECT_EQ(game.ReadFile("Data/Map/X.png"), "new") << "replaces the older file";
  EXPECT_EQ(game.ReadFile("Data/Map/Deep/Y.txt"), "y");
  EXPECT_EQ(game.ReadFile("Data/Top.txt"), "top");
  EXPECT_FALSE(game.Exists("Data/_NetDownloadData")) << "the emptied folder is removed";
}

TEST(DownloadMergeTest, MergesIntoEntriesThatDifferOnlyInLetterCase) {
  test::TempGameFolder game;
  game.WriteFile("Data/map/x.PNG", "old");
  game.WriteFile("Data/_NetDownloadData/Map/X.png", "new");
  game.WriteFile("Data/_NetDownloadData/Map/New.png", "added");
  MergeDownloadedData({game.Path(), "Data/"});
  EXPECT_EQ(game.ReadFile("Data/map/x.PNG"), "new") << "the older spelling holds the new file";
  EXPECT_EQ(game.ReadFile("Data/map/New.png"), "added") << "a new name keeps its own spelling";
  EXPECT_FALSE(game.Exists("Data/Map")) << "no second folder beside the one the lookups find";
  EXPECT_FALSE(game.Exists("Data/map/X.png"));
}

TEST(DownloadMergeTest, DotNamesStayAndNothingWaitingIsFine) {
  test::TempGameFolder game;
  game.WriteFile("Data/_NetDownloadData/.partial", "p");
  game.WriteFile("Data/_NetDownloadData/A.txt", "a");
  MergeDownloadedData({game.Path(), "Data/"});
  EXPECT_EQ(game.ReadFile("Data/A.txt"), "a");
  EXPECT_EQ(game.ReadFile("Data/_NetDownloadData/.partial"), "p");
  EXPECT_FALSE(game.Exists("Data/.partial"));
  test::TempGameFolder empty;
  empty.MakeFolder("Data");
  MergeDownloadedData({empty.Path(), "Data/"});
  EXPECT_TRUE(empty.Exists("Data"));
}

TEST(DownloadMergeTest, MoveFolderTreeRefusalsAndLongPaths) {
  test::TempGameFolder game;
  game.MakeFolder("Src");
  EXPECT_EQ(MoveFolderTree("", game.PathOf("Dst")), 0);
  EXPECT_EQ(MoveFolderTree(game.PathOf("Src"), ""), 0);
  EXPECT_EQ(MoveFolderTree(game.PathOf("Missing"), game.PathOf("Dst")), 0);
  EXPECT_EQ(MoveFolderTree(game.PathOf("Src"), game.PathOf("SRC/")), 0) << "the same folder ignoring case";
  EXPECT_EQ(MoveFolderTree(game.PathOf("Src"), game.PathOf("Src/Inner")), 0) << "into itself";
  EXPECT_FALSE(game.Exists("Src/Inner"));
  // Paths far beyond 260 bytes move as well.
  std::string deep = "Src";
  for (int i = 0; i < 12; ++i) deep += "/" + std::string(40, char('a' + i));
  game.WriteFile(deep + "/file.bin", "deep");
  ASSERT_GT(game.PathOf(deep).size(), 300u);
  EXPECT_EQ(MoveFolderTree(game.PathOf("Src"), game.PathOf("Dst")), 1);
  EXPECT_EQ(game.ReadFile("Dst" + deep.substr(3) + "/file.bin"), "deep");
}

TEST(DownloadMergeTest, StopsAtTheFirstEntryItCannotMove) {
  test::TempGameFolder game;
  game.WriteFile("Src/Clash/inner.txt", "x");
  game.WriteFile("Dst/Clash", "a file where a folder must go");
  EXPECT_EQ(MoveFolderTree(game.PathOf("Src"), game.PathOf("Dst")), 0);
  EXPECT_EQ(game.ReadFile("Src/Clash/inner.txt"), "x") << "what could not move stays";
}

}  // namespace
