/*
 * Runs the zere-driver program as a separate process on a temporary game folder and judges it from
 * outside, by its exit status, its screenshot and its printed text. The tests expect status 0 for
 * a finished run, 1 for a save that fails to load and 2 for bad arguments or input scripts. Each
 * test builds its own folder, so they share no files.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "authoring/data_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "platform/graphics/image_decode.h"

namespace {

// Returns the exit status, or -1 when the shell could not be started or did not exit normally,
// which matches no status expected here. The command passes through a shell, so a caller can add
// its own redirection of standard output, while error output is dropped.
int RunCommand(const std::string& command) {
  int status = std::system((command + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kDriver = std::string(ZERE_TOOLS_DIR) + "/zere-driver";

TEST(DriverTest, RunsTheFramesAndWritesAPngOfTheClearedScreen) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  // The script covers the accepted forms: comments, a blank line, a key name with a space, a mouse
  // button with and without a position, and the pad buttons 1 and 32. The frame numbers go back
  // from 4 to 3 and later to 2, so lines need not be sorted by frame.
  game.WriteFile("keys.txt",
                 "# a comment\n"
                 "2 tap Return\n"
                 "3 down Left Ctrl   # a key name of two words\n"
                 "4 up Left Ctrl\n"
                 "\n"
                 "3 tap mouse-left 10 20\n"
                 "4 tap mouse-right\n"
                 "2 down pad-1\n"
                 "3 up pad-1\n"
                 "4 tap pad-32\n");
  std::string png = game.PathOf("shot.png");
  ASSERT_EQ(RunCommand(kDriver + " " + game.Path() + " --frames 5 --keys " + game.PathOf("keys.txt") +
                       " --screenshot " + png),
            0);
  platform::graphics::DecodedImage image;
  ASSERT_TRUE(platform::graphics::DecodeImageFile(png, &image)) << "the screenshot is no readable PNG";
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 480);
  // Counts pixels, not channels: one that differs in several channels adds 1.
  size_t notCleared = 0;
  for (size_t i = 0; i < image.rgba.size(); i += 4)
    if (image.rgba[i] || image.rgba[i + 1] || image.rgba[i + 2] || image.rgba[i + 3] != 255) ++notCleared;
  EXPECT_EQ(notCleared, 0u) << "pixels of the empty loop's screen that are not cleared to opaque black";
}

// The game's auto-start common event 0 computes its self variables once (its condition: self variable 0
// is 0), and the driver prints them.
TEST(DriverTest, PrintsTheVariablesAfterTheFrames) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  // Builds one command 121 that stores a result computed from a and b in target. The operation
  // sits from bit 12 up: with 7 and 5, calc 0 gives 12 and calc 2 gives 35.
  auto op = [](int32_t target, int32_t a, int32_t b, int32_t calc) {
    EventCommand c;
    c.args = {121, target, a, b, 1 << 2 | 1 << 3 | calc << 12};
    return c;
  };
  CommonEvent event;
  event.start = 0x21;  // auto start while self variable 0 = 0
  event.conditionVariable = 15000000;
  // The write to 15000000 comes last: 1 + 0 = 1 makes the start condition false once both results
  // are stored. The empty command at the end is a place for the end marker set on the next line.
  event.commands = {op(15000001, 7, 5, 0), op(15000002, 7, 5, 2), op(15000000, 1, 0, 0), EventCommand()};
  event.commands.back().args = {COMMAND_END};
  game.WriteFile("Data/BasicData/CommonEvent.dat", test::WriteCommonEventFile({event}, test::PlainUtf8File()));
  const std::string out = game.PathOf("vars.txt");
  // The range includes both ends, so six variables are printed. Only standard output goes to the
  // file.
  ASSERT_EQ(RunCommand(kDriver + " " + game.Path() + " --frames 3 --vars 15000000-15000005 > " + out), 0);
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The @3 line names the frame after which the values were read. Variables 0 to 4 print as
  // numbers, variable 5 as quoted text.
  EXPECT_EQ(text, "@3\n15000000=1\n15000001=12\n15000002=35\n15000003=0\n15000004=0\n15000005=\"\"\n");
}

// A load that fails without a report ends the run with status 1 and says why: the slot's file is missing,
// or too short to hold a save.
TEST(DriverTest, AFailedLoadSaysWhy) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  // The order matters because both cases share one folder: the missing file has to be tried before
  // the second case writes it.
  const struct {
    const char* file;  // Save/SaveData01.sav's bytes; null: no file
    std::string why;
  } cases[] = {
      // Named as the runtime writes it: the save folder and the file in lower case.
      {nullptr, "cannot read " + game.Path() + "save/savedata01.sav: No such file or directory"},
      {"short", "Save/SaveData01.sav is too short to hold a save"},
  };
  for (const auto& c : cases) {
    if (c.file) game.WriteFile("Save/SaveData01.sav", c.file);
    std::string output;
    // popen is used instead of RunCommand because the reason may come on error output, which is
    // merged into the pipe here.
    FILE* p = popen((kDriver + " " + game.Path() + " --frames 2 --load 1 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[4096];
    // Reads to the end before pclose, so the driver cannot block on a full pipe. The buffer is not
    // terminated, hence the append by length.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) output.append(buffer, n);
    const int status = pclose(p);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << c.why;
    EXPECT_NE(output.find("zere-driver: the load failed: "), std::string::npos) << output;
    EXPECT_NE(output.find(c.why), std::string::npos) << output;
  }
}

TEST(DriverTest, BadArgumentsAndScriptsExitNonZero) {
  test::TempGameFolder game;
  const std::string folder = game.Path();
  struct Case {
    const char* why;
    std::string args;
    const char* script;
  };
  // Cases with a null script never name keys.txt, so one left by an earlier case does not affect
  // them. The too large frame count does not fit in 64 bits, and the last range spans 2000001
  // variables.
  const Case cases[] = {
      {"no game folder", "", nullptr},
      {"a game folder that does not exist", game.PathOf("missing"), nullptr},
      {"a file is no game folder", game.PathOf("keys.txt"), "1 tap Z\n"},
      {"zero frames", folder + " --frames 0", nullptr},
      {"a frame count with junk", folder + " --frames 5x", nullptr},
      {"a frame count too large", folder + " --frames 99999999999999999999", nullptr},
      {"a missing input script", folder + " --keys " + game.PathOf("missing.txt"), nullptr},
      {"an unknown action", folder + " --keys " + game.PathOf("keys.txt"), "1 press Return\n"},
      {"an unknown key", folder + " --keys " + game.PathOf("keys.txt"), "1 tap NoSuchKey\n"},
      {"frame 0 gets no input", folder + " --keys " + game.PathOf("keys.txt"), "0 tap Return\n"},
      {"a line without a frame", folder + " --keys " + game.PathOf("keys.txt"), "tap Return\n"},
      {"a mouse position of one number", folder + " --keys " + game.PathOf("keys.txt"), "1 tap mouse-left 5\n"},
      {"no input named", folder + " --keys " + game.PathOf("keys.txt"), "1 tap\n"},
      {"pad buttons count from 1", folder + " --keys " + game.PathOf("keys.txt"), "1 tap pad-0\n"},
      {"pad 1 has 32 buttons", folder + " --keys " + game.PathOf("keys.txt"), "1 tap pad-33\n"},
      {"a variable range without a dash", folder + " --vars 15", nullptr},
      {"a variable range backwards", folder + " --vars 20-10", nullptr},
      {"a variable range too long", folder + " --vars 0-2000000", nullptr},
  };
  for (const Case& c : cases) {
    // The script must be on disk before the driver starts; each one replaces the script before it.
    if (c.script) game.WriteFile("keys.txt", c.script);
    EXPECT_EQ(RunCommand(kDriver + " " + c.args), 2) << c.why;
  }
}

}  // namespace
