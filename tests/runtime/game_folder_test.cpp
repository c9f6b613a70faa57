#include "runtime/game_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "authoring/temp_game_folder.h"
#include "files/held_folder.h"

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

// The folder the player names is the one the kernel resolves from the name as typed, made absolute by the
// working folder and nothing else: with B/lnk a link to A/sub, B/lnk/../game is A/game (".." leaves the
// link's target), never B/game, however the name is spelt. The spelling cleaned by its text names B/game,
// another folder, so the folder is named by its real path alone.
TEST(GameFolderTest, TheFolderHeldIsTheOneTheKernelResolvesFromTheNameAsTyped) {
  test::TempGameFolder root;
  for (const char* folder : {"A/sub", "A/game", "B/game"}) root.MakeFolder(folder);
  ASSERT_EQ(symlink(root.PathOf("A/sub").c_str(), root.PathOf("B/lnk").c_str()), 0);
  const std::string cwd = std::filesystem::current_path().string();
  const std::string relative = std::filesystem::relative(root.PathOf("B"), cwd).string();
  ASSERT_NE(relative.front(), '/');
  const struct {
    std::string typed;
    std::string folder;  // as typed, made absolute
  } cases[] = {
      {root.PathOf("B/lnk/../game"), root.PathOf("B/lnk/../game/")},
      {relative + "/lnk/../game", cwd + "/" + relative + "/lnk/../game/"},
      {relative + "/./lnk/.././game/", cwd + "/" + relative + "/./lnk/.././game/"},
  };
  struct stat meant {};
  ASSERT_EQ(stat(root.PathOf("A/game").c_str(), &meant), 0);
  const std::string real = std::filesystem::canonical(root.PathOf("A/game")).string();
  for (const auto& c : cases) {
    const GameFolderChoice choice = ChooseGameFolder({c.typed}, "/opt/zere/");
    EXPECT_EQ(choice.folder, c.folder) << c.typed;
    ASSERT_TRUE(HoldGameFolder(choice.folder)) << c.typed;
    struct stat held {};
    ASSERT_EQ(fstat(GameFolderDescriptor(), &held), 0) << c.typed;
    EXPECT_TRUE(held.st_dev == meant.st_dev && held.st_ino == meant.st_ino)
        << c.typed << " holds another folder than A/game";
    EXPECT_EQ(GameFolderAsGiven(), real) << c.typed;
  }
  ReleaseHeldFolders();
}

TEST(GameFolderTest, ExecutableFolderGetsATrailingSlash) {
  EXPECT_EQ(ChooseGameFolder({}, "/opt/zere").folder, "/opt/zere/");
}

}  // namespace
