#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_game_folder.h"

namespace {

int RunCommand(const std::string& command) {
  int status = std::system((command + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint32_t BigEndian32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
         uint32_t(uint8_t(s[at + 3]));
}

const std::string kDriver = std::string(ZERE_TOOLS_DIR) + "/zere-driver";

TEST(DriverTest, RunsTheFramesAndWritesAPngOfTheScreen) {
  test::TempGameFolder game;
  game.WriteFile("keys.txt", "# a comment\n2 tap Return\n3 down Left\n4 up Left\n");
  std::string png = game.PathOf("shot.png");
  ASSERT_EQ(RunCommand(kDriver + " " + game.Path() + " --frames 5 --keys " + game.PathOf("keys.txt") +
                " --screenshot " + png),
            0);
  std::string bytes = game.ReadFile("shot.png");
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  EXPECT_GT(BigEndian32(bytes, 16), 0u) << "width";
  EXPECT_GT(BigEndian32(bytes, 20), 0u) << "height";
}

TEST(DriverTest, BadArgumentsAndScriptsExitNonZero) {
  test::TempGameFolder game;
  game.WriteFile("bad.txt", "1 press Return\n");
  EXPECT_NE(RunCommand(kDriver), 0) << "no game folder";
  EXPECT_NE(RunCommand(kDriver + " " + game.Path() + " --frames 0"), 0);
  EXPECT_NE(RunCommand(kDriver + " " + game.Path() + " --keys " + game.PathOf("bad.txt")), 0);
  EXPECT_NE(RunCommand(kDriver + " " + game.Path() + " --keys " + game.PathOf("missing.txt")), 0);
}

}  // namespace
