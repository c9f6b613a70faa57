#include "runtime/game_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "authoring/temp_game_folder.h"

namespace {

TEST(GameFolderTest, TheFirstArgumentThatIsNoTokenNamesTheGameFolderOrIsReportedAsTyped) {
  test::TempGameFolder game;
  game.MakeFolder("Game");
  game.MakeFolder("OtherData");
  game.WriteFile("file.txt", "x");
  const std::string exe = "/opt/zere/";
  const std::string folder = game.PathOf("Game");
  const std::string data = game.PathOf("OtherData");
  const std::string file = game.PathOf("file.txt");
  struct Case {
    std::vector<std::string> args;
    GameFolderChoice expected;
  } cases[] = {
      {{}, {exe, "", false}},
      {{"Test_Of_Main"}, {exe, "", false}},
      {{folder}, {folder + "/", "", false}},
      {{folder + "/"}, {folder + "/", "", false}},
      {{"Test_Of_Main", folder, "Use_Debug_Window"}, {folder + "/", "", false}},
      {{"-f", data}, {exe, "", false}},  // the data folder is never the game folder
      {{"-f", data, folder}, {folder + "/", "", false}},
      {{"-f", "/no/such/data"}, {exe, "", false}},
      {{folder, "unknown_token"}, {folder + "/", "", false}},  // later arguments are left to the tokens
      {{"", folder}, {folder + "/", "", false}},               // an empty argument names nothing
      // The first argument that is no token names the game folder the player meant, with or without a "/":
      // when it names no folder, it is reported as typed.
      {{"/no/such/folder"}, {"", "/no/such/folder", false}},
      {{"mygame"}, {"", "mygame", false}},
      {{"unknown_token", folder}, {"", "unknown_token", false}},
      {{"Use_Debug_Window", "-f", "OtherData", "--help"}, {"", "--help", false}},
      {{"Test_Of_Main", "games/missing"}, {"", "games/missing", false}},
      {{"/no/such/folder", folder}, {"", "/no/such/folder", false}},
      {{file}, {"", file, true}},
      {{folder, "/no/such/folder"}, {folder + "/", "", false}},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    const GameFolderChoice got = ChooseGameFolder(c.args, exe);
    EXPECT_EQ(got.folder, c.expected.folder) << "args: " << joined;
    EXPECT_EQ(got.missing, c.expected.missing) << "args: " << joined;
    EXPECT_EQ(got.missingIsFile, c.expected.missingIsFile) << "args: " << joined;
  }
}

TEST(GameFolderTest, AFolderNamedRelativeToTheCurrentOneBecomesAbsolute) {
  test::TempGameFolder game;
  game.MakeFolder("Game");
  const std::string relative =
      std::filesystem::relative(game.PathOf("Game"), std::filesystem::current_path()).string();
  ASSERT_NE(relative.front(), '/');
  EXPECT_EQ(ChooseGameFolder({relative}, "/opt/zere/").folder, game.PathOf("Game") + "/");
  EXPECT_EQ(ChooseGameFolder({relative + "/../Game"}, "/opt/zere/").folder, game.PathOf("Game") + "/");
}

TEST(GameFolderTest, ExecutableFolderGetsATrailingSlash) {
  EXPECT_EQ(ChooseGameFolder({}, "/opt/zere").folder, "/opt/zere/");
}

}  // namespace
