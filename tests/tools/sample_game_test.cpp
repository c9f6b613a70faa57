/*
 * Runs the sample game generator and the driver as child processes and judges them by exit status
 * and by the files left in a temporary folder of each test. The driver loads what the generator
 * has just written, so the output is checked by use and not by its bytes.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "authoring/temp_game_folder.h"

namespace {

// Gives the exit status, or -1 when the shell itself did not end normally. Paths go into the
// command unquoted, so they must hold no spaces.
int RunCommand(const std::string& command) {
  int status = std::system((command + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kTools = std::string(ZERE_TOOLS_DIR) + "/";

TEST(SampleGameTest, TheWrittenGameStartsAndRunsItsFrames) {
  test::TempGameFolder folder;
  const std::string game = folder.PathOf("sample");
  ASSERT_EQ(RunCommand(kTools + "zere-sample-game " + game), 0);
  EXPECT_TRUE(folder.Exists("sample/Data/BasicData/Zere.dat"));
  ASSERT_EQ(RunCommand(kTools + "zere-sample-game " + game), 0) << "writing it again over itself";
  EXPECT_EQ(RunCommand(kTools + "zere-driver " + game + " --frames 3"), 0);
}

TEST(SampleGameTest, TheArchivedFormReplacesTheDataFolderAndBack) {
  test::TempGameFolder folder;
  const std::string game = folder.PathOf("sample");
  ASSERT_EQ(RunCommand(kTools + "zere-sample-game " + game), 0);
  ASSERT_EQ(RunCommand(kTools + "zere-sample-game " + game + " --archive"), 0);
  EXPECT_TRUE(folder.Exists("sample/Data.tarv"));
  EXPECT_FALSE(folder.Exists("sample/Data"));
  EXPECT_EQ(RunCommand(kTools + "zere-driver " + game + " --frames 3"), 0);
  ASSERT_EQ(RunCommand(kTools + "zere-sample-game " + game), 0);
  EXPECT_FALSE(folder.Exists("sample/Data.tarv"));
  EXPECT_TRUE(folder.Exists("sample/Data/MapData/Field.mps"));
}

TEST(SampleGameTest, BadTargetsExitNonZero) {
  test::TempGameFolder folder;
  folder.WriteFile("file", "x");
  EXPECT_EQ(RunCommand(kTools + "zere-sample-game"), 2) << "no folder given";
  EXPECT_EQ(RunCommand(kTools + "zere-sample-game " + folder.PathOf("x") + " --packed"), 2) << "an unknown option";
  EXPECT_EQ(RunCommand(kTools + "zere-sample-game " + folder.PathOf("file/sub")), 1) << "a file in the way";
}

}  // namespace
