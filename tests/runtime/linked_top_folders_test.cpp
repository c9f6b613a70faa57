// Start-up's one rule for the folders that every later read and write trusts: a data folder, data archive
// or save folder that leads outside the game folder stops start-up with a message naming it, before any
// data is read; links and folders inside the game folder start as before.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "authoring/archive_packer.h"
#include "authoring/database_writers.h"
#include "authoring/game_writer.h"
#include "authoring/key_file_writer.h"
#include "authoring/temp_game_folder.h"
#include "files/file_layer.h"
#include "files/key_file.h"
#include "files/preload_archives.h"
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

// The key files that start-up reads beside the game and in the data folder, and the key store, are read
// only inside the game folder: one that is a link to a file outside holds no key; a link to a key file
// inside is read as before.
TEST_F(LinkedTopFoldersTest, KeyFilesLeadingOutHoldNoKey) {
  test::KeyFileSpec spec;
  spec.key = "far key";
  const std::vector<uint8_t> keyFile = test::MakeArchiveKeyFile(spec);
  const std::vector<uint8_t> keyStore = test::MakeKeyStore(spec);
  const DataFolders* folders = nullptr;
  const struct {
    const char* what;
    const char* name;  // below the game folder: the link
    const std::vector<uint8_t>& bytes;
    std::function<std::string()> read;
  } cases[] = {
      {"the key file beside the game", "Zere.tarv", keyFile,
       [&] {
         std::string extension;
         return ReadArchiveKeyFile(*folders, -1, extension);
       }},
      {"the key file in the data folder", "Data/List.data", keyFile,
       [&] {
         std::string extension;
         return ReadArchiveKeyFile(*folders, 0, extension);
       }},
      {"the key store", "Data/ZereFile.data", keyStore, [&] { return AccessKeyStore(*folders, 0); }},
  };
  for (const auto& c : cases) {
    for (const bool inside : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (inside ? ", a link inside" : ", a link leading out"));
      test::TempGameFolder game, outside;
      game.MakeFolder("Data");
      test::TempGameFolder& holder = inside ? game : outside;
      holder.WriteFile("keep/key.bin", c.bytes);
      Link(holder.PathOf("keep/key.bin"), game.PathOf(c.name));
      const DataFolders here{game.Path(), "Data/"};
      folders = &here;
      EXPECT_EQ(c.read(), inside ? "far key" : "");
    }
  }
}

// Start-up probes each archive of the data folder and stops at one of an unknown version, naming it; one
// that is a link to a file outside the game folder counts as not there, so nothing of it is read or named.
TEST_F(LinkedTopFoldersTest, AnArchiveOfTheDataFolderLeadingOutIsNotProbed) {
  for (const bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "a link inside" : "a link leading out");
    test::TempGameFolder game, outside;
    test::DatabaseFolderScope scope(game);
    test::WriteSmallGame(game);
    test::TempGameFolder& holder = inside ? game : outside;
    holder.WriteFile("keep/unknown.bin", test::MakeArchiveHeaderFile(8, 315));
    Link(holder.PathOf("keep/unknown.bin"), game.PathOf("Data/Extra.tarv"));
    test::MessageBoxRecorder boxes;
    EXPECT_EQ(StartUp(game), !inside);
    EndFileLayer();
    platform::PlatformQuit();
    ASSERT_EQ(boxes.Boxes().size(), inside ? 1u : 0u);
    if (inside) {
      EXPECT_NE(boxes.Boxes()[0].text.find("Extra.tarv"), std::string::npos) << boxes.Boxes()[0].text;
    }
  }
}

// Start-up preloads the data folder's archives that fit in memory: one that is a link to a file outside the
// game folder is not read; a link to an archive inside is preloaded as before.
TEST_F(LinkedTopFoldersTest, AnArchiveOfTheDataFolderLeadingOutIsNotPreloaded) {
  test::TempGameFolder game, outside;
  game.WriteFile("keep/in.bin", std::string(1024, 'x'));
  outside.WriteFile("out.bin", std::string(1024, 'x'));
  game.MakeFolder("Data");
  Link(game.PathOf("keep/in.bin"), game.PathOf("Data/In.tarv"));
  Link(outside.PathOf("out.bin"), game.PathOf("Data/Out.tarv"));
  std::vector<std::string> asked;
  const PreloadServices services{[&](const std::string& path) {
                                   asked.push_back(path);
                                   return true;
                                 },
                                 nullptr};
  PreloadArchives({game.Path(), "Data/"}, ".tarv", int64_t(1) << 30, services);
  EXPECT_EQ(asked, std::vector<std::string>{game.PathOf("Data/In.tarv")});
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
