// run.sh takes the game folder relative to the caller's folder, and names the folder the caller gave when
// there is none. The build folder under test is the script's (ZERE_BUILD_DIR), so nothing is rebuilt.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "authoring/temp_game_folder.h"

namespace {

struct ScriptRun {
  int status;
  std::string output;
};

// Runs run.sh with `arguments` from `folder`, stdout and stderr together.
ScriptRun RunScript(const std::string& folder, const std::string& arguments) {
  const std::string command = "cd '" + folder + "' && ZERE_BUILD_DIR='" + ZERE_BUILD_DIR + "' '" +
                              ZERE_SOURCE_DIR + "/run.sh' " + arguments + " 2>&1 </dev/null";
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

}  // namespace
