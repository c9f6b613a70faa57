// The start-up stops that guard the game folder, as a player meets them: the message names the cause and the
// program ends with code 1.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"

namespace {

const std::string kZere = std::string(ZERE_BUILD_DIR) + "/src/app/zere";

// Runs a shell command line in the C locale; standard error joins standard output.
std::string RunShell(const std::string& command, int* code) {
  FILE* pipe = popen(("LANG=C LC_ALL= LC_MESSAGES= " + command + " 2>&1").c_str(), "r");
  std::string out;
  char buffer[4096];
  for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pipe ? pclose(pipe) : -1;
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(TopFoldersExitTest, AFolderOrArchiveLeadingOutEndsWithItsMessageAndOne) {
  for (const char* name : {"Data", "Data.tarv", "Save"}) {
    SCOPED_TRACE(name);
    test::TempGameFolder game, outside;
    if (std::string(name) == "Data") {
      test::WriteSmallGame(outside);
    } else {
      test::WriteSmallGame(game);
    }
    outside.WriteFile("file.tarv", "not an archive");
    outside.MakeFolder("folder");
    const std::string target = std::string(name) == "Data"        ? outside.PathOf("Data")
                               : std::string(name) == "Data.tarv" ? outside.PathOf("file.tarv")
                                                                  : outside.PathOf("folder");
    ASSERT_EQ(symlink(target.c_str(), game.PathOf(name).c_str()), 0);
    int code = -1;
    const std::string out = RunShell("timeout 30 " + kZere + " " + game.Path(), &code);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("The following folder or file leads outside the game folder. Abort startup."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" " + game.Path() + name), std::string::npos) << "the place is named: " << out;
  }
}

// Without /proc the containment check cannot read where a descriptor leads: start-up says so and stops,
// rather than running a game whose every image, sound and save would fail without a word. /proc is taken
// away in a private mount namespace, where the system lets the test make one.
TEST(TopFoldersExitTest, WithoutProcStartUpStopsWithItsMessageAndOne) {
  const char* prefix = nullptr;
  for (const char* candidate : {"unshare -m", "unshare -rm"}) {
    if (std::system((std::string(candidate) + " true >/dev/null 2>&1").c_str()) == 0) {
      prefix = candidate;
      break;
    }
  }
  if (prefix == nullptr) GTEST_SKIP() << "no private mount namespace can be made here";
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  constexpr int kNoProcMade = 77;
  const std::string script =
      "umount -l /proc 2>/dev/null || mount -t tmpfs none /proc 2>/dev/null || exit 77; "
      "test -e /proc/self && exit 77; exec timeout 30 " +
      kZere + " " + game.Path();
  int code = -1;
  const std::string out = RunShell(std::string(prefix) + " sh -c '" + script + "'", &code);
  if (code == kNoProcMade) GTEST_SKIP() << "/proc could not be taken away: " << out;
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(out.find("/proc is not available, so where files lie cannot be checked. Abort startup."),
            std::string::npos)
      << out;
}

}  // namespace
