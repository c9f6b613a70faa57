#include <gtest/gtest.h>

#include <filesystem>

#include "authoring/temp_game_folder.h"
#include "runtime/game_folder.h"

namespace {

TEST(GameFolderTest, ChoosesTheFirstArgumentNamingAFolder) {
  test::TempGameFolder game;
  game.MakeFolder("Game");
  game.MakeFolder("OtherData");
  game.WriteFile("file.txt", "x");
  const std::string exe = "/opt/zere/";
  const std::string folder = game.PathOf("Game");
  const std::string data = game.PathOf("OtherData");
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{}, exe},
      {{"Test_Of_Main"}, exe},
      {{folder}, folder + "/"},
      {{folder + "/"}, folder + "/"},
      {{"Test_Of_Main", folder}, folder + "/"},
      {{game.PathOf("file.txt")}, exe},        // a file is not a game folder
      {{"-f", data}, exe},                      // the data folder is never the game folder
      {{"-f", data, folder}, folder + "/"},
      {{"/no/such/folder", folder}, folder + "/"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(FindGameFolder(c.args, exe), c.expected) << "args: " << joined;
  }
}

TEST(GameFolderTest, AFolderNamedRelativeToTheCurrentOneBecomesAbsolute) {
  test::TempGameFolder game;
  game.MakeFolder("Game");
  const std::string relative =
      std::filesystem::relative(game.PathOf("Game"), std::filesystem::current_path()).string();
  ASSERT_NE(relative.front(), '/');
  EXPECT_EQ(FindGameFolder({relative}, "/opt/zere/"), game.PathOf("Game") + "/");
  EXPECT_EQ(FindGameFolder({relative + "/../Game"}, "/opt/zere/"), game.PathOf("Game") + "/");
}

TEST(GameFolderTest, ExecutableFolderGetsATrailingSlash) {
  EXPECT_EQ(FindGameFolder({}, "/opt/zere"), "/opt/zere/");
}

}  // namespace
