/*
 * Runs the built driver as a separate process on temporary game folders and judges it by its exit
 * code, its printed text and the settings file it leaves. RunDriver starts it through the shell
 * and gathers the output, which KeyValues turns into a map. Two tests play a small written game,
 * one from loose files and one from an archive; the last starts a folder without data.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "support/fresh_game.h"

namespace {

class StartUpEndToEndTest : public test::FreshGameTest {};

const std::string kDriver = std::string(ZERE_TOOLS_DIR) + "/zere-driver";

struct Outcome {
  // Stays -1 when the pipe could not be opened, and is also -1 when the command did not end by a
  // normal exit.
  int code = -1;
  std::string out;
};

// Runs a command in the English interface without a display; standard error joins standard output.
Outcome RunDriver(const std::string& args) {
  Outcome o;
  FILE* pipe = popen(("LANG=C LC_ALL=C LC_MESSAGES=C " + kDriver + " " + args + " 2>&1").c_str(), "r");
  if (!pipe) return o;
  char buffer[4096];
  // Reads to the end of the output before pclose, so the driver cannot stall on a full pipe.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) o.out.append(buffer, n);
  const int status = pclose(pipe);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

std::map<std::string, std::string> KeyValues(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    // Splits at the first '=', so a value may contain more of them; a repeated key keeps its last
    // value.
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

TEST_F(StartUpEndToEndTest, DriverRuns120FramesOfAWriterMadeGameAndReportsWhatItLoaded) {
  test::TempGameFolder game;
  test::SmallGame small;
  // 30 frames per second should be reported as a frame_step of 2, and the 320 by 240 screen below
  // as 640 by 480.
  small.framesPerSecond = 30;
  small.screenWidth = 320, small.screenHeight = 240;
  small.startMap = 2, small.startX = 9, small.startY = 4;
  small.commonEvents = 5;
  test::WriteSmallGame(game, small);
  const Outcome o = RunDriver(game.Path() + " --frames 120 --info");
  ASSERT_EQ(o.code, 0) << o.out;
  const std::map<std::string, std::string> expected = {
      {"screen_width", "640"},
      {"screen_height", "480"},
      {"tile_size", "32"},
      {"frame_step", "2"},
      {"data_version", "10000"},
      {"start_map", "2"},
      {"start_x", "9"},
      {"start_y", "4"},
      {"common_events", "5"},
      {"user_db_types", "2"},
      {"changeable_db_types", "3"},
      {"system_db_types", "8"},
  };
  std::map<std::string, std::string> values = KeyValues(o.out);
  // A missing key reads as an empty string, which fails the comparison and prints the whole
  // output.
  for (const auto& [key, value] : expected) EXPECT_EQ(values[key], value) << key << "\n" << o.out;
  EXPECT_TRUE(values.count("charset")) << o.out;
  EXPECT_EQ(game.ReadFile("Zere.ini").substr(0, 20), "[DEFAULT]\r\nStart=0\r\n")
      << "an orderly end leaves the start marker cleared";
}

TEST_F(StartUpEndToEndTest, GamePackedByTheArchiveToolWithItsDefaultsPlays) {
  test::TempGameFolder game;
  test::SmallGame small;
  small.commonEvents = 3;
  test::WriteSmallGame(game, small);
  // The Data folder is removed once packing succeeds, so the game has to load from the archive.
  const std::string pack = std::string(ZERE_TOOLS_DIR) + "/zere-pack " + game.Path() + "Data " + game.Path() +
                           "Data.tarv && rm -r " + game.Path() + "Data";
  ASSERT_EQ(std::system(pack.c_str()), 0);
  const Outcome o = RunDriver(game.Path() + " --frames 10 --info");
  ASSERT_EQ(o.code, 0) << o.out;
  EXPECT_EQ(KeyValues(o.out)["common_events"], "3") << o.out;
}

TEST_F(StartUpEndToEndTest, GameFolderWithoutDataShowsTheMessageAndExitsNonZero) {
  test::TempGameFolder game;
  const Outcome o = RunDriver(game.Path() + " --frames 5");
  EXPECT_NE(o.code, 0);
  // The match relies on RunDriver forcing English and joining standard error to the output.
  EXPECT_NE(o.out.find("The following game data folder could not be found, abort startup."),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find(game.Path() + "Data/"), std::string::npos) << o.out;
}

}  // namespace
