// Start-up's one rule for the folders that every later read and write trusts: a data folder, data archive
// or save folder that leads outside the game folder stops start-up with a message naming it, before any
// data is read; links and folders inside the game folder start as before.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "authoring/archive_packer.h"
#include "authoring/database_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "files/file_layer.h"
#include "platform/platform.h"
#include "runtime/startup.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"

namespace {

namespace fs = std::filesystem;

const std::string kStopEnglish =
    "The following folder or file leads outside the game folder. Abort startup.\r\n\r\n ";
const std::string kStopJapanese =
    "以下のフォルダまたはファイルはゲームフォルダの外を指しているため、起動を中止します。\r\n\r\n ";

class LinkedTopFoldersTest : public test::FreshGameTest {
 protected:
  void TearDown() override {
    EndFileLayer();
    platform::PlatformQuit();
    gTestPlay = 0;
    test::ResetGlobalDatabases();
    gSystem = Zere_System();
    gSceneController = SceneController();
  }

  // Start-up of `game` with `tokens` after the folder; true when it ran through.
  static bool StartUp(const test::TempGameFolder& game, std::vector<std::string> tokens = {}) {
    RunState state;
    state.tokens = {game.Path()};
    state.tokens.insert(state.tokens.end(), tokens.begin(), tokens.end());
    state.hiddenWindow = true;
    return RunStartUp(state);
  }

  static void Link(const std::string& target, const std::string& name) {
    ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0) << name;
  }
};

TEST_F(LinkedTopFoldersTest, AFolderOrArchiveLeadingOutStopsStartUpNamingIt) {
  struct Case {
    const char* what;
    const char* named;  // below the game folder, as the message names it
    std::function<void(test::TempGameFolder& game, test::TempGameFolder& outside)> make;
    bool climb = false;  // "-f" names the outside folder's data by "..", from the game folder
  };
  const Case cases[] = {
      {"the data folder is a link to a game's data outside", "Data",
       [](test::TempGameFolder& game, test::TempGameFolder& outside) {
         test::WriteSmallGame(outside);
         Link(outside.PathOf("Data"), game.PathOf("Data"));
       }},
      {"the data archive is a link to an archive outside", "Data.tarv",
       [](test::TempGameFolder& game, test::TempGameFolder& outside) {
         test::WriteSmallGame(game);
         outside.WriteFile("other.tarv", test::PackArchive({{"BasicData/x.txt", "x"}}, {}));
         Link(outside.PathOf("other.tarv"), game.PathOf("Data.tarv"));
       }},
      {"the save folder is a link to a folder outside", "Save",
       [](test::TempGameFolder& game, test::TempGameFolder& outside) {
         test::WriteSmallGame(game);
         outside.MakeFolder("saves");
         Link(outside.PathOf("saves"), game.PathOf("Save"));
       }},
      {"the save folder, named in other letter case, leads to nowhere outside", "Save",
       [](test::TempGameFolder& game, test::TempGameFolder& outside) {
         test::WriteSmallGame(game);
         Link(outside.PathOf("missing"), game.PathOf("save"));
       }},
      {"the command line's data folder climbs out", "",
       [](test::TempGameFolder& game, test::TempGameFolder& outside) {
         test::WriteSmallGame(game);
         test::WriteSmallGame(outside);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempGameFolder game, outside;
    test::DatabaseFolderScope scope(game);
    c.make(game, outside);
    const std::string climbed = "../" + fs::path(outside.Path()).parent_path().filename().string() + "/Data";
    const std::vector<std::string> tokens =
        c.climb ? std::vector<std::string>{"-f", climbed} : std::vector<std::string>{};
    test::MessageBoxRecorder boxes;
    EXPECT_FALSE(StartUp(game, tokens)) << "start-up stops";
    EndFileLayer();
    platform::PlatformQuit();
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "one message, and nothing else was told";
    if (boxes.Boxes().empty()) continue;
    EXPECT_EQ(boxes.Boxes()[0].title, "Error!");
    const std::string& text = boxes.Boxes()[0].text;
    const std::string path = game.Path() + (c.climb ? climbed : c.named);
    EXPECT_TRUE(text == kStopEnglish + path || text == kStopJapanese + path) << text;
  }
}

// Links and a mount point's place inside the game folder are followed as before: a data folder and a
// save folder that are links to folders inside the game folder start the game.
TEST_F(LinkedTopFoldersTest, LinksInsideTheGameFolderStartTheGame) {
  test::TempGameFolder game;
  test::DatabaseFolderScope scope(game);
  test::WriteSmallGame(game);
  fs::rename(game.PathOf("Data"), game.PathOf("Version2"));
  Link("Version2", game.PathOf("Data"));
  game.MakeFolder("keep/saves");
  Link(game.PathOf("keep/saves"), game.PathOf("Save"));
  test::MessageBoxRecorder boxes;
  EXPECT_TRUE(StartUp(game));
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
}

}  // namespace
