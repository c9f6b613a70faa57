// run.sh takes the game folder relative to the caller's folder, names the folder the caller gave when there
// is none, and stops without a display before it builds anything. The build folder under test is the script's
// (ZERE_BUILD_DIR), so nothing is rebuilt.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "authoring/temp_game_folder.h"

namespace {

struct ScriptRun {
  int status;
  std::string output;
};

// A display that run.sh accepts while zere itself runs headless (it stops at start-up in these tests).
constexpr const char* kHeadlessDisplay = "DISPLAY=:zere-test SDL_VIDEODRIVER=offscreen";
// No display at all.
constexpr const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

// Runs run.sh with `arguments` from `folder` under the environment `display`, stdout and stderr together.
ScriptRun RunScript(const std::string& folder, const std::string& arguments,
                    const std::string& display = kHeadlessDisplay) {
  const std::string command = "cd '" + folder + "' && " + display + " ZERE_BUILD_DIR='" + ZERE_BUILD_DIR +
                              "' '" + ZERE_SOURCE_DIR + "/run.sh' " + arguments + " 2>&1 </dev/null";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(RunScriptTest, RelativeGameFoldersAreTakenFromTheCallersFolder) {
  test::TempGameFolder folder;
  folder.MakeFolder("games/empty");
  folder.MakeFolder("work");
  const std::string dataOfEmpty = folder.PathOf("games/empty/Data/");
  const struct {
    const char* from;
    const char* arguments;
    std::string named;  // the folder the message must name
  } cases[] = {
      // A game folder without data stops start-up with the data folder it looked in.
      {"games", "empty", dataOfEmpty},
      {"work", "../games/empty", dataOfEmpty},
      {"work", "'../games/empty/'", dataOfEmpty},
      // A folder that does not exist is named as given.
      {"work", "empty", "run.sh: the game folder empty does not exist"},
      {"games", "'no such/game'", "run.sh: the game folder no such/game does not exist"},
  };
  for (const auto& c : cases) {
    const ScriptRun run = RunScript(folder.PathOf(c.from), c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments << " from " << c.from << ": " << run.output;
    EXPECT_NE(run.output.find(c.named), std::string::npos)
        << c.arguments << " from " << c.from << " does not name " << c.named << ":\n"
        << run.output;
    EXPECT_EQ(run.output.find("src/app/Data"), std::string::npos)
        << c.arguments << " from " << c.from << " fell back to the executable's folder:\n"
        << run.output;
  }
}

// A path that is a file is not a game folder, and without a display nothing can be shown: both stop before
// the build with their reason.
TEST(RunScriptTest, AFileOrNoDisplayStopsBeforeTheBuildWithItsReason) {
  test::TempGameFolder folder;
  folder.MakeFolder("games/empty");
  folder.WriteFile("games/notes.txt", "x");
  const struct {
    const char* arguments;
    const char* display;
    const char* says;
    long lines;  // all that is printed: nothing of a build
  } cases[] = {
      {"notes.txt", kHeadlessDisplay, "run.sh: the game folder notes.txt is not a folder\n", 1},
      {"notes.txt", kNoDisplay, "run.sh: the game folder notes.txt is not a folder\n", 1},
      {"empty", kNoDisplay, "run.sh: there is no display (DISPLAY and WAYLAND_DISPLAY are not set)", 4},
      {"", kNoDisplay, "run.sh: there is no display (DISPLAY and WAYLAND_DISPLAY are not set)", 4},
  };
  for (const auto& c : cases) {
    const ScriptRun run = RunScript(folder.PathOf("games"), c.arguments, c.display);
    EXPECT_EQ(run.status, 1) << c.arguments << " under " << c.display << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << " under " << c.display << ":\n"
                                                          << run.output;
    if (std::string(c.says).find("display") != std::string::npos) {
      EXPECT_NE(run.output.find("zere-driver"), std::string::npos) << "points to the headless driver";
      // The hint must work on a fresh clone: from the project folder, configure before building.
      const std::string project = std::string("cd ") + ZERE_SOURCE_DIR + " && ";
      const size_t configure = run.output.find(project + "scripts/bootstrap && scripts/configure build ");
      EXPECT_NE(configure, std::string::npos) << "no command that configures the build:\n" << run.output;
      EXPECT_LT(configure, run.output.find("cmake --build build --target zere-driver")) << run.output;
    }
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), c.lines) << "nothing is built:\n"
                                                                               << run.output;
  }
}

}  // namespace
