// A game with more font files than the runtime holds open, under a descriptor limit that all of them would
// use up: the fonts beyond the bound are left out with one line on standard error, and a save still works.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "save/save_manager.h"
#include "save_game_fixture.h"
#include "state/startup_globals.h"
#include "support/font_test_files.h"
#include "text/private_fonts.h"

namespace {

constexpr size_t kHeldFonts = 256;  // the bound on the fonts held for the run
constexpr size_t kFonts = 300;
constexpr size_t kSpareDescriptors = 16;  // a limit that leaves the save enough only within the bound

class ManyFontsTest : public test::SaveGameTest {
 protected:
  test::RuntimeErrorCapture reports_;  // a failed save reports without a box
};

size_t OpenDescriptors() {
  return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                              std::filesystem::directory_iterator()));
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(ManyFontsTest, FontsBeyondTheBoundAreLeftOutWithOneLineAndASaveStillWorks) {
  if (fonttest::IpaGothicFile().empty()) GTEST_SKIP() << "IPA Gothic (fonts-ipafont-gothic) is not installed";
  // Links of one file: as many fonts as files, without the disk space.
  const std::string first = game_.WriteFile("Font000.ttf", fonttest::RenamedIpaGothic("ZereTestA"));
  for (size_t i = 1; i < kFonts; ++i) {
    std::string name = std::to_string(i);
    name = "Font" + std::string(3 - name.size(), '0') + name + ".ttf";
    ASSERT_EQ(link(first.c_str(), game_.PathOf(name).c_str()), 0) << name;
  }
  const std::string log = game_.PathOf("stderr.txt");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || dup2(out, STDERR_FILENO) < 0) _exit(10);
    close(out);
    RemoveGamePrivateFonts();
    const rlim_t limit = OpenDescriptors() + kHeldFonts + kSpareDescriptors;
    const rlimit low{limit, limit};
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) _exit(11);
    AddGamePrivateFonts();
    int code = gPrivateFonts.size() == kHeldFonts ? 0 : 1;
    if (!gSaveManager.SaveToFile(1, "Save/SaveData")) code |= 2;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const int code = WEXITSTATUS(status);
  ASSERT_LT(code, 10) << "the child could not set up: " << code;
  EXPECT_EQ(code & 1, 0) << "the fonts held are not the first 256";
  EXPECT_EQ(code & 2, 0) << "the save failed: " << game_.ReadFile("stderr.txt");
  EXPECT_EQ(Occurrences(game_.ReadFile("stderr.txt"), "fonts: the game has more than 256 font files; 44 of them "
                                                      "are left out\n"),
            1u)
      << game_.ReadFile("stderr.txt");
}

}  // namespace
