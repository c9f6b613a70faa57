// Files that a game names, read through the file layer, against links that lead out of the game folder:
// to a plain file or to an archive that stands for a folder, named in other letter case, or behind a linked
// middle folder. The game's name reads nothing there and is not found either.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/archive_packer.h"
#include "authoring/temp_game_folder.h"
#include "files/archive_table.h"
#include "files/file_layer.h"
#include "files/game_file.h"

namespace {

const std::string kSecret = "secret";

class ContainedOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EndFileLayer();
    SetFileLayerGameFolder(game_.Path());
    SetUseArchives(true);
    SetArchiveExt("tarv");
    outside_.WriteFile("secret.txt", kSecret);
    outside_.WriteFile("pack.tarv", test::PackArchive({{"secret.txt", kSecret}}, {}));
  }
  void TearDown() override { EndFileLayer(); }

  void Link(const std::string& target, const std::string& name) {
    ASSERT_EQ(symlink(target.c_str(), game_.PathOf(name).c_str()), 0) << name;
  }

  // What each reader of game-named files makes of `name`: the bytes read, and whether it was found.
  struct Seen {
    bool opened = false;
    bool read = false;
    std::string bytes;
    bool exists = false;
  };
  static Seen Look(const std::string& name) {
    Seen seen;
    const uint32_t handle = ArchiveFileOpenContained(name);
    seen.opened = handle != 0;
    if (handle != 0) ArchiveFileClose(handle);
    std::vector<uint8_t> bytes;
    seen.read = ReadGameNamedFile(name, bytes);
    seen.bytes.assign(bytes.begin(), bytes.end());
    seen.exists = GameFileExists(name);
    return seen;
  }

  test::TempGameFolder game_, outside_;
};

TEST_F(ContainedOpenTest, NamesThatLeadOutOfTheGameFolderAreNeitherReadNorFound) {
  Link(outside_.PathOf("secret.txt"), "lnk_secret.txt");
  Link(outside_.Path(), "esc");
  game_.MakeFolder("inner");
  Link(outside_.Path(), "inner/esc");
  Link(outside_.PathOf("pack.tarv"), "Pack.tarv");
  Link(outside_.PathOf("pack.tarv"), "CASED.TARV");
  struct Case {
    const char* what;
    const char* name;
  };
  const Case cases[] = {
      {"a link to a file", "LNK_secret.txt"},
      {"a folder link named in other letter case", "ESC/secret.txt"},
      {"a link in a middle folder", "Inner/Esc/secret.txt"},
      {"an archive that is a link", "Pack/secret.txt"},
      {"an archive link named in other letter case", "cased/secret.txt"},
      {"an archive behind a linked folder", "Esc/pack/secret.txt"},
      {"an archive behind a linked middle folder", "inner/ESC/Pack/secret.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.name);
    const Seen seen = Look(c.name);
    EXPECT_FALSE(seen.opened);
    EXPECT_FALSE(seen.read);
    EXPECT_EQ(seen.bytes, "");
    EXPECT_FALSE(seen.exists);
  }
}

// The same readers take files and archives inside the game folder, through links that stay inside too.
TEST_F(ContainedOpenTest, FilesAndArchivesInsideTheGameFolderAreReadAndFound) {
  game_.WriteFile("Notes/own.txt", "own");
  game_.WriteFile("Packed.tarv", test::PackArchive({{"own.txt", "packed"}}, {}));
  Link(game_.PathOf("Notes"), "alias");
  Link(game_.PathOf("Packed.tarv"), "Other.tarv");
  struct Case {
    const char* name;
    const char* bytes;
  };
  const Case cases[] = {
      {"notes/OWN.txt", "own"},
      {"ALIAS/own.txt", "own"},
      {"packed/own.txt", "packed"},
      {"Other/own.txt", "packed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Seen seen = Look(c.name);
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.read);
    EXPECT_EQ(seen.bytes, c.bytes);
    EXPECT_TRUE(seen.exists);
  }
}

// An archive found inside, closed, then swapped for a link to an archive outside: opening it again (the file
// layer remembers where it found it) reads nothing from outside.
TEST_F(ContainedOpenTest, AnArchiveSwappedForALinkAfterItWasFoundReadsNothingOutside) {
  game_.WriteFile("Kept.tarv", test::PackArchive({{"secret.txt", "inside"}}, {}));
  ASSERT_EQ(Look("kept/secret.txt").bytes, "inside");
  CloseUnusedArchives(false);
  std::filesystem::remove(game_.PathOf("Kept.tarv"));
  Link(outside_.PathOf("pack.tarv"), "Kept.tarv");
  const Seen seen = Look("kept/secret.txt");
  EXPECT_FALSE(seen.read);
  EXPECT_NE(seen.bytes, kSecret);
}

}  // namespace
