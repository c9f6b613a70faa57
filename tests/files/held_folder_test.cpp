// The game folder held from start-up, and names resolved beneath it: links that stay inside work, links that
// leave (or climb out and back in) are refused, the same whether the kernel resolves the name or the name is
// walked one folder at a time, and renaming the folder afterwards sends nothing elsewhere.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "files/beneath.h"
#include "files/contained_path.h"
#include "files/game_file.h"
#include "files/held_folder.h"
#include "files/replace_file.h"

namespace {

namespace fs = std::filesystem;

// Turns a refusal into a marker text that none of the test files holds, so one table column can
// expect either contents or a refusal.
std::string ReadContained(const std::string& folder, const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeContainedFile(folder, name, bytes)) return "<refused>";
  return std::string(bytes.begin(), bytes.end());
}

// The parameter goes into gBeneathWalkOnly, so each test runs once for either way of resolving a
// name and must give the same answers.
class HeldFolderTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Held folders belong to the whole process, so one left from an earlier test has to go before
    // this test holds its own.
    ReleaseHeldFolders();
    gBeneathWalkOnly = GetParam();
    // The game folder lies one level down, so links can climb out of it and still end inside the
    // temporary folder.
    game_ = parent_.Path() + "game/";
    parent_.WriteFile("game/sub/f.txt", "inside");
    parent_.WriteFile("game/sib/g.txt", "sibling");
    parent_.WriteFile("outside/secret.txt", "secret");
  }
  void TearDown() override {
    gBeneathWalkOnly = false;
    ReleaseHeldFolders();
  }
  void Link(const std::string& target, const std::string& name) {
    ASSERT_EQ(symlink(target.c_str(), (game_ + name).c_str()), 0) << name;
  }

  test::TempGameFolder parent_;
  std::string game_;
};

TEST_P(HeldFolderTest, LinksAreFollowedOnlyWhileTheyStayBeneathTheFolder) {
  // The temporary path may itself run through a link, so the absolute links are built from the
  // real path.
  const std::string real = fs::canonical(game_).string();
  Link("sub/f.txt", "rel_in");
  // This link lies in sub/, so its ".." reaches the game folder itself and goes no higher.
  Link("../sib", "sub/to_sib");
  Link(real + "/sub/f.txt", "abs_in");
  Link(fs::canonical(parent_.Path()).string() + "/outside/secret.txt", "abs_out");
  Link("../outside/secret.txt", "climb_out");
  // This link lies in the game folder, so its ".." goes above it. It ends at a file inside, yet is
  // refused: the way taken counts, not just where it ends.
  Link("../game/sub/f.txt", "climb_back");
  ASSERT_TRUE(HoldGameFolder(game_));
  struct Case {
    const char* what;
    const char* name;
    const char* read;
  };
  const Case cases[] = {
      {"a relative link inside", "rel_in", "inside"},
      {"a relative link to a sibling folder inside", "sub/to_sib/g.txt", "sibling"},
      {"an absolute link under the folder's real path", "abs_in", "inside"},
      {"an absolute link out", "abs_out", "<refused>"},
      {"a link climbing out", "climb_out", "<refused>"},
      {"a link climbing above the folder and back in", "climb_back", "<refused>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadContained(game_, c.name), c.read);
  }
}

TEST_P(HeldFolderTest, ANameHoldingANulByteNamesNothing) {
  ASSERT_TRUE(HoldGameFolder(game_));
  // The explicit lengths, 11 and 14, keep the zero byte in the string. Cut off at that byte, both
  // names would become sub/f.txt, which exists and would open.
  for (const std::string& name : {std::string("sub/f.txt\0/", 11), std::string("sub/f.txt\0.png", 14)}) {
    EXPECT_FALSE(ResolveContained(game_, name));
    EXPECT_EQ(OpenContained(game_, name, O_RDONLY), -1);
    EXPECT_FALSE(ContainedTarget(game_, name));
  }
  EXPECT_EQ(ReadContained(game_, "sub/f.txt"), "inside");
}

TEST_P(HeldFolderTest, TheFolderRenamedAndSwappedForALinkAfterItWasHeldSendsNothingThere) {
  ASSERT_TRUE(HoldGameFolder(game_));
  const std::string moved = parent_.Path() + "game.real";
  fs::rename(parent_.Path() + "game", moved);
  parent_.MakeFolder("victim");
  // The old path now leads to victim, so opening it again would land there. The held folder still
  // means the renamed one.
  fs::create_symlink(parent_.Path() + "victim", parent_.Path() + "game");
  EXPECT_EQ(ReadContained(game_, "sub/f.txt"), "inside");
  {
    const ContainedTarget target(game_, "sub/new.txt");
    ASSERT_TRUE(target);
    // The folder and the last name are passed separately, so the write goes through the folder
    // already resolved.
    EXPECT_TRUE(ReplaceFileAt(target.Folder(), target.Name(), "written"));
  }
  EXPECT_EQ(parent_.ReadFile("game.real/sub/new.txt"), "written");
  EXPECT_TRUE(fs::is_empty(parent_.Path() + "victim")) << "nothing lands in the link's target";
  // Only the held folder is known once held: another folder is not opened by its path.
  EXPECT_FALSE(ResolveContained(parent_.Path() + "victim/", "x"));
  // The link goes first because a folder cannot be renamed onto a link.
  fs::remove(parent_.Path() + "game");
  fs::rename(moved, parent_.Path() + "game");
}

INSTANTIATE_TEST_SUITE_P(Resolution, HeldFolderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WalkedByName" : "KernelBeneath";
                         });

}  // namespace
