// What start-up sets up for the process before the game runs: the descriptor limit, and the sound library
// kept from a configuration file that the game's folder holds.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "support/x_server.h"

namespace {

const std::string kZere = std::string(ZERE_BUILD_DIR) + "/src/app/zere";
const std::vector<std::string> kHeadless = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};

// Waits up to 30 s for start-up to be over in the game folder (its last write of "Zere.ini" cleared the start
// marker); false when zere ended or did not get there.
bool AwaitStartUp(test::ChildProcess& zere, const test::TempGameFolder& game) {
  for (int i = 0; i < 3000 && zere.Running(); ++i) {
    if (game.ReadFile("Zere.ini").find("Start=0") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The soft and hard limits of open files of a running process, as /proc shows them.
std::pair<std::string, std::string> OpenFileLimits(pid_t pid) {
  std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
  const std::string name = "Max open files";
  for (std::string line; std::getline(limits, line);) {
    if (line.rfind(name, 0) != 0) continue;
    std::istringstream values(line.substr(name.size()));
    std::string soft, hard;
    values >> soft >> hard;
    return {soft, hard};
  }
  return {};
}

TEST(ProcessSetUpTest, StartUpRaisesTheSoftDescriptorLimitToTheHardLimit) {
  rlimit inherited{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &inherited), 0);
  if (inherited.rlim_max == RLIM_INFINITY || inherited.rlim_max < 512) GTEST_SKIP() << "no hard limit to raise to";
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  const rlimit low{256, inherited.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  test::ChildProcess zere({kZere, game.Path()}, kHeadless);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &inherited), 0);
  ASSERT_TRUE(AwaitStartUp(zere, game));
  const std::string hard = std::to_string(inherited.rlim_max);
  EXPECT_EQ(OpenFileLimits(zere.Pid()), std::make_pair(hard, hard));
}

// The sound library reads "alsoft.conf" beside the executable. A copy of zere lying in its game folder and
// started without a folder plays that folder's game, so the file is the game's: the library never starts.
TEST(ProcessSetUpTest, ASoundConfigInTheGameFolderBesideTheProgramOpensNoSoundOutputAndWritesNothing) {
  struct Case {
    const char* what;
    std::string (*config)(const std::string& outside);
  };
  const Case cases[] = {
      {"the WAV writer",
       [](const std::string& outside) { return "drivers = wave\n[wave]\nfile = " + outside + "\n"; }},
      {"ALSA's file device",
       [](const std::string& outside) { return "drivers = alsa\n[alsa]\ndevice = file:FILE=" + outside + "\n"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempGameFolder game, outside;
    test::WriteSmallGame(game, {.midi = 1});  // the MIDI player opens the sound output at start-up
    const std::string program = game.PathOf("zere");
    // A copy, not a link: the library finds the executable's folder through /proc/self/exe.
    ASSERT_TRUE(std::filesystem::copy_file(kZere, program));
    const std::string victim = outside.WriteFile("keep.txt", "unchanged");
    const std::string config = std::filesystem::canonical(game.WriteFile("alsoft.conf", c.config(victim)));
    std::vector<std::string> env = kHeadless;
    env.insert(env.end(), {"ALSOFT_DRIVERS", "ALSOFT_CONF", "ALSOFT_LOGLEVEL"});
    {
      test::ChildProcess zere({program}, env, outside.PathOf("zere.log"));
      ASSERT_TRUE(AwaitStartUp(zere, game)) << outside.ReadFile("zere.log");
      zere.Signal(SIGTERM);
      EXPECT_EQ(zere.AwaitExit(30000), 128 + SIGTERM) << outside.ReadFile("zere.log");
    }
    const std::string kept = outside.ReadFile("keep.txt");
    EXPECT_TRUE(kept == "unchanged") << "the file outside was written: " << kept.size() << " bytes";
    const std::string out = outside.ReadFile("zere.log");
    EXPECT_NE(out.find("audio: the game folder holds " + config + ","), std::string::npos) << out;
  }
}

}  // namespace
