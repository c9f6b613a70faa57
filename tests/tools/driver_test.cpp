#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/graphics/image_decode.h"
#include "support/game_writer.h"
#include "support/temp_game_folder.h"

namespace {

int RunCommand(const std::string& command) {
  int status = std::system((command + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kDriver = std::string(ZERE_TOOLS_DIR) + "/zere-driver";

TEST(DriverTest, RunsTheFramesAndWritesAPngOfTheClearedScreen) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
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
  size_t notCleared = 0;
  for (size_t i = 0; i < image.rgba.size(); i += 4)
    if (image.rgba[i] || image.rgba[i + 1] || image.rgba[i + 2] || image.rgba[i + 3] != 255) ++notCleared;
  EXPECT_EQ(notCleared, 0u) << "pixels of the empty loop's screen that are not cleared to opaque black";
}

TEST(DriverTest, BadArgumentsAndScriptsExitNonZero) {
  test::TempGameFolder game;
  const std::string folder = game.Path();
  struct Case {
    const char* why;
    std::string args;
    const char* script;
  };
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
  };
  for (const Case& c : cases) {
    if (c.script) game.WriteFile("keys.txt", c.script);
    EXPECT_EQ(RunCommand(kDriver + " " + c.args), 2) << c.why;
  }
}

}  // namespace
