// Names resolved in one walk beneath the held game folder: absolute links written through either path that
// names the folder, the letter-case listing cache that is never trusted stale, the folder itself listed by
// "." and the opens one lookup costs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "files/beneath.h"
#include "files/contained_path.h"
#include "files/file_layer.h"
#include "files/game_file.h"
#include "files/held_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadContained(const std::string& folder, const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeContainedFile(folder, name, bytes)) return "<refused>";
  return std::string(bytes.begin(), bytes.end());
}

// Sets the folder's time of change, as a change within one timestamp tick (or a file system that keeps
// coarse times) leaves it.
void SetFolderTime(const std::string& folder, time_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0) << folder;
}

class NameWalkTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    EndFileLayer();
    gBeneathWalkOnly = GetParam();
  }
  void TearDown() override {
    gBeneathWalkOnly = false;
    gBeneathOpenWatch = nullptr;
    EndFileLayer();
  }

  test::TempGameFolder parent_;
};

TEST_P(NameWalkTest, AnAbsoluteLinkIsFollowedUnderEitherPathThatNamesTheFolder) {
  parent_.WriteFile("real/Data/PictureStore/p.txt", "picture");
  parent_.WriteFile("secret.txt", "secret");
  ASSERT_EQ(symlink("real", parent_.PathOf("lnk").c_str()), 0);
  const std::string given = parent_.PathOf("lnk");  // the player names the game through the link
  const std::string real = fs::canonical(parent_.PathOf("real")).string();
  ASSERT_EQ(symlink((given + "/Data/PictureStore").c_str(), parent_.PathOf("real/Data/Picture").c_str()), 0);
  ASSERT_EQ(symlink((real + "/Data/PictureStore").c_str(), parent_.PathOf("real/Data/Store").c_str()), 0);
  ASSERT_EQ(symlink((given + "/../secret.txt").c_str(), parent_.PathOf("real/Data/Climb").c_str()), 0);
  ASSERT_TRUE(HoldGameFolder(given));
  const std::string game = HeldGameFolderText() + "/";
  struct Case {
    const char* what;
    const char* name;
    const char* read;
  };
  const Case cases[] = {
      {"a link through the path as the player gave it", "Data/Picture/p.txt", "picture"},
      {"a link through the real path", "Data/Store/p.txt", "picture"},
      {"a link through the given path that climbs out", "Data/Climb", "<refused>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadContained(game, c.name), c.read);
    EXPECT_EQ(ReadContained(given + "/", c.name), c.read) << "the folder named as the player named it";
  }
}

// A listing read within one tick of the folder's last change may miss a later change that leaves the time
// equal; one read later is trusted, but a name it gives is looked at first.
TEST_P(NameWalkTest, AStaleListingIsReadAgainAndNeverGivesAWrongAnswer) {
  struct Case {
    const char* what;
    time_t folderTime;
    bool newFileFound;  // only a listing that may be stale is read again for a missing name
  };
  const time_t now = time(nullptr);
  const Case cases[] = {
      {"listed within a tick of the change", now + 3600, true},
      {"listed long after the change", now - 3600 * 24 * 365, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EndFileLayer();
    test::TempGameFolder game;
    game.WriteFile("Data/Old.txt", "old");
    const std::string data = game.PathOf("Data");
    SetFolderTime(data, c.folderTime);
    ASSERT_TRUE(HoldGameFolder(game.Path()));
    const std::string folder = HeldGameFolderText() + "/";
    ASSERT_EQ(ResolveContained(folder, "data/OLD.TXT").relative, "Data/Old.txt") << "found by another case";
    game.WriteFile("Data/New.txt", "new");
    fs::remove(game.PathOf("Data/Old.txt"));
    SetFolderTime(data, c.folderTime);

    const ContainedName removed = ResolveContained(folder, "data/OLD.TXT");
    EXPECT_TRUE(removed) << "a removed name is missing, not outside the folder";
    EXPECT_EQ(removed.relative, "Data/OLD.TXT") << "a missing name keeps its letters as given";
    EXPECT_TRUE(ContainedTarget(folder, "data/OLD.TXT")) << "a write to the removed name has its folder";
    if (c.newFileFound) {
      EXPECT_EQ(ResolveContained(folder, "data/NEW.TXT").relative, "Data/New.txt");
      EXPECT_EQ(ReadContained(folder, "data/NEW.TXT"), "new");
    }
  }
}

TEST_P(NameWalkTest, TheFolderItselfAndNamesThroughDotListWhatTheyName) {
  test::TempGameFolder game;
  game.WriteFile("top.txt", "t");
  game.WriteFile("Sub/s.txt", "s");
  game.WriteFile("Data/BasicData/Zere.dat", "z");
  ASSERT_TRUE(HoldGameFolder(game.Path()));
  const std::string folder = HeldGameFolderText() + "/";
  struct Case {
    const char* name;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"", {"Data", "Sub", "top.txt"}},
      {".", {"Data", "Sub", "top.txt"}},
      {"./", {"Data", "Sub", "top.txt"}},
      {"./Sub", {"s.txt"}},
      {"Data/./BasicData", {"Zere.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.name + "\"");
    const int fd = OpenContained(folder, c.name, O_PATH | O_DIRECTORY);
    std::vector<std::string> entries;
    EXPECT_TRUE(fd >= 0 && ListFolderAt(fd, entries)) << "the folder does not list";
    if (fd >= 0) close(fd);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, c.entries);
    struct stat st;
    EXPECT_TRUE(StatContained(folder, c.name, st) && S_ISDIR(st.st_mode)) << "it is a folder";
  }
}

long gOpens = 0;
void CountOpen() { ++gOpens; }

// A six-part name whose folders were all listed long ago (so their listings are trusted): resolving it opens
// each folder on the way once and the file once; the archive candidates along it cost one listing each the
// first time, and nothing again once their folders are known to hold none.
TEST_P(NameWalkTest, ALookupOpensEachPartOnceAndEachArchiveCandidateAtMostOnce) {
  test::TempGameFolder game;
  game.WriteFile("A/B/C/D/E/f.png", "png");
  const time_t longAgo = time(nullptr) - 3600 * 24 * 365;
  for (const char* folder : {"A/B/C/D/E", "A/B/C/D", "A/B/C", "A/B", "A", ""}) {
    SetFolderTime(game.PathOf(folder), longAgo);
  }
  ASSERT_TRUE(HoldGameFolder(game.Path()));
  SetFileLayerGameFolder(game.Path());
  SetUseArchives(true);
  const std::string name = "a/b/c/d/e/F.PNG";  // every part by another letter case
  gBeneathOpenWatch = &CountOpen;
  struct Step {
    const char* what;
    long most;  // opens
  };
  const Step steps[] = {
      {"the first search for archives: 6 parts, 5 candidates' listings and the last folder's", 11},
      {"the search again: 6 parts, every candidate remembered", 6}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    gOpens = 0;
    int index = -1;
    std::string inner;
    EXPECT_EQ(ResolveArchivePath(game.PathOf(name), index, inner), -1) << "no archive stands for it";
    EXPECT_LE(gOpens, step.most);
  }
  gOpens = 0;
  const int fd = OpenContained(game.Path(), name, O_RDONLY);
  EXPECT_GE(fd, 0) << "the file opens";
  if (fd >= 0) close(fd);
  EXPECT_LE(gOpens, 6) << "5 folders and the file";
  gOpens = 0;
  EXPECT_TRUE(GameFileExists(game.PathOf(name)));
  EXPECT_LE(gOpens, 6) << "one walk for the archives and the file: 5 folders and the file";
}

INSTANTIATE_TEST_SUITE_P(Resolution, NameWalkTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WalkedByName" : "KernelBeneath";
                         });

}  // namespace
