// Saves and loads of a played game through the headless driver: a load gives back the save point, playing
// on from a save made while no event runs gives the same game as playing through, and a game killed while
// it saves leaves a save that loads whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "authoring/temp_game_folder.h"
#include "e2e/driver_run.h"
#include "e2e/save_load_game.h"

namespace {

using namespace e2e::saveplay;
using e2e::kRoadFrames;
using e2e::RoadScript;

constexpr int kSaveFrame = 125;  // after the elder erased himself, before the walk; no event runs

std::string VarsArgument() {
  return e2e::SaveLoadVarsArgument() + " --vars " + std::to_string(kSeed) + "-" + std::to_string(kSeed) +
         " --vars " + std::to_string(kPlayerTileX) + "-" + std::to_string(kPlayerTileY);
}

struct Played {
  e2e::ToolRun run;
  std::map<int32_t, int32_t> vars;
  std::string screenshot;
};

class SaveLoadPlayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(e2e::WriteSaveLoadGame(game_)) << "the game could not be written"; }

  // The driver on the game with a fixed seed; `arguments` add to the frames, the script and the variables.
  Played Play(int frames, const std::string& script, const std::string& arguments) {
    folder_.WriteFile("keys.txt", script);
    const std::string shot = folder_.PathOf("shot.png");
    Played p;
    p.run = e2e::RunTool("zere-driver", game_ + " --seed 4242 --frames " + std::to_string(frames) +
                                            " --keys " + folder_.PathOf("keys.txt") + " --screenshot " +
                                            shot + VarsArgument() + arguments);
    p.vars = e2e::ParseVariables(p.run.out);
    p.screenshot = folder_.ReadFile("shot.png");
    return p;
  }

  test::TempGameFolder folder_;
  const std::string game_ = folder_.PathOf("game");
};

TEST_F(SaveLoadPlayTest, ALoadGivesBackTheSavePoint) {
  // Saved at the road's end, in the house; the loading run stands on the field with other draws made.
  const Played saved = Play(kRoadFrames, RoadScript(0), " --save " + std::to_string(kRoadFrames - 1) + ":1");
  ASSERT_EQ(saved.run.exitCode, 0) << saved.run.err;
  ASSERT_TRUE(folder_.Exists("game/save/savedata01.sav"));
  const Played loaded = Play(1, "", " --load 1");
  ASSERT_EQ(loaded.run.exitCode, 0) << loaded.run.err;
  EXPECT_EQ(loaded.vars, saved.vars) << "the variables, the random seed and the player's tile";
  EXPECT_EQ(saved.vars.at(kPlayerTileX), sample::kHouseX) << "the save point lies in the house";
  EXPECT_NE(saved.vars.at(kSeed), 4242) << "the seed moved on before the save";
}

TEST_F(SaveLoadPlayTest, PlayingOnFromASaveIsPlayingThrough) {
  const Played through = Play(kRoadFrames, RoadScript(0), "");
  ASSERT_EQ(through.run.exitCode, 0) << through.run.err;
  const Played saved = Play(kSaveFrame + 1, RoadScript(0), " --save " + std::to_string(kSaveFrame) + ":1");
  ASSERT_EQ(saved.run.exitCode, 0) << saved.run.err;
  const Played onFromSave = Play(kRoadFrames - kSaveFrame, RoadScript(kSaveFrame), " --load 1");
  ASSERT_EQ(onFromSave.run.exitCode, 0) << onFromSave.run.err;
  EXPECT_EQ(onFromSave.vars, through.vars) << "variables, random draws, seed and the player's tile";
  EXPECT_EQ(through.vars.at(sample::kVariable + sample::kInHouse), 1) << "the road ends in the house";
  EXPECT_TRUE(onFromSave.screenshot == through.screenshot)
      << "the last frames differ (map, characters or the moved picture)";
}

// The driver as a child process that the test can kill; its output is dropped.
pid_t StartDriver(const std::string& arguments) {
  const std::string command =
      std::string("exec ") + ZERE_TOOLS_DIR + "/zere-driver " + arguments + " >/dev/null 2>&1";
  const pid_t child = fork();
  if (child != 0) return child;
  execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

TEST(SaveLoadKillTest, AGameKilledWhileItSavesKeepsASaveThatLoadsWhole) {
  test::TempGameFolder folder;
  const std::string game = folder.PathOf("game");
  ASSERT_TRUE(e2e::WriteSaveLoadGame(game, {.savesEveryFrame = true}));
  const std::string save = "game/save/savedata01.sav";
  int lastSaves = 0;
  // Kills at spread-out moments of the saves, which come one a frame.
  for (const int delayMs : {0, 4, 11, 23, 40}) {
    SCOPED_TRACE("killed " + std::to_string(delayMs) + " ms after a save was seen");
    const pid_t child = StartDriver(game + " --frames 100000");
    ASSERT_GT(child, 0);
    const std::string before = folder.ReadFile(save);
    for (int wait = 0; wait < 15000 && folder.ReadFile(save) == before; ++wait) usleep(2000);
    usleep(useconds_t(delayMs) * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before it was killed";

    const e2e::ToolRun loaded =
        e2e::RunTool("zere-driver", game + " --frames 1 --load 1" + e2e::SaveLoadVarsArgument());
    ASSERT_EQ(loaded.exitCode, 0) << "the save does not load\n" << loaded.err;
    const std::map<int32_t, int32_t> vars = e2e::ParseVariables(loaded.out);
    const int saves = vars.at(sample::kVariable + kSaves);
    EXPECT_GE(saves, 1);
    EXPECT_EQ(vars.at(sample::kVariable + sample::kCounter), saves) << "the save holds one frame's state";
    lastSaves = saves;
  }
  EXPECT_GT(lastSaves, 0);
  EXPECT_FALSE(folder.Exists(save + ".broken")) << "a save was taken as damaged";
}

}  // namespace
