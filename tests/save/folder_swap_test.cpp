// A game whose folder is renamed and replaced by a link to another folder while it plays: everything it
// writes afterwards (a save, Zere.ini, a text file an event command names) lands in the folder it started
// with, nothing in the link's target; and a restart hands the new instance that same folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/held_folder.h"
#include "interpreter/common_event_optimizer.h"
#include "platform/system/launcher.h"
#include "runtime/game_folder.h"
#include "runtime/zere_ini.h"
#include "save/save_manager.h"
#include "save_game_fixture.h"
#include "state/startup_globals.h"
#include "variables/zere_variables.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> gLaunched;
std::string gLaunchedName;
bool RecordLaunch(const std::vector<std::string>& args, const std::string& inheritName) {
  gLaunched = args;
  gLaunchedName = inheritName;
  return true;
}

class FolderSwapTest : public test::SaveGameTest {
 protected:
  void SetUp() override {
    test::SaveGameTest::SetUp();
    folder_ = game_.Path().substr(0, game_.Path().size() - 1);
    moved_ = folder_ + ".real";
    victim_ = folder_ + ".victim";
  }
  void TearDown() override {
    gEventsHalted = 0;
    if (fs::is_symlink(folder_)) fs::remove(folder_);
    if (fs::exists(moved_)) fs::rename(moved_, folder_);
    fs::remove_all(victim_);
    test::SaveGameTest::TearDown();
  }

  // Another process's move: the folder renamed, a link to an empty folder put at its name.
  void SwapFolderForALink() {
    fs::create_directory(victim_);
    fs::rename(folder_, moved_);
    fs::create_symlink(victim_, folder_);
  }

  std::string folder_, moved_, victim_;
};

TEST_F(FolderSwapTest, WritesAfterTheSwapLandInTheFolderTheGameStartedWith) {
  SwapFolderForALink();
  constexpr int32_t kText = 3000001, kName = 3000003;
  gVariables.SetString(kText, "written by the game");
  RunCommands({test::Command({122, kText, 6 << 8, 0}, {"note.txt"})});
  gVariables.SetString(kName, "swap.sav");
  RunCommands({test::Command({220, 0, kName})});
  gSaveManager.FlushPendingWrites();
  ASSERT_TRUE(WriteZereIni(0, 0));

  EXPECT_TRUE(fs::is_empty(victim_)) << "a file was written into the link's target";
  for (const char* name : {"note.txt", "swap.sav", "Zere.ini"}) {
    EXPECT_TRUE(fs::is_regular_file(moved_ + "/" + name)) << name << " is missing from the game's folder";
  }
}

TEST_F(FolderSwapTest, ARestartHandsTheNewInstanceTheHeldFolderNotItsPath) {
  platform::SetInstanceLauncher(&RecordLaunch);
  gLaunched.clear();
  SwapFolderForALink();
  const int held = GameFolderDescriptor();
  ASSERT_GE(held, 0);
  {
    test::ExitTrap exitTrap;
    try {
      RunCommands({test::Command({10001, 14}, {""})});
    } catch (const test::ProcessExit&) {
    }
  }
  platform::SetInstanceLauncher(nullptr);

  ASSERT_FALSE(gLaunched.empty());
  const std::string named = gLaunched[GameFolderWord(gLaunched)];
  EXPECT_EQ(named, "/proc/self/fd/" + std::to_string(held));
  EXPECT_EQ(fs::canonical(named), fs::canonical(moved_)) << "the new instance would play elsewhere";
}

}  // namespace
