// A game with more font files than the descriptor limit in force leaves room for: the runtime holds only
// what the limit leaves beyond its reserve, counting the fonts added (not the names that fail), with one line
// on standard error, and "Zere.ini" and a save are still written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "runtime/zere_ini.h"
#include "save/save_manager.h"
#include "save_game_fixture.h"
#include "state/startup_globals.h"
#include "support/font_test_files.h"
#include "text/private_fonts.h"

namespace {

constexpr size_t kFonts = 300;
constexpr size_t kBroken = 5;                // the first names are no fonts
constexpr size_t kRoom = 100;                // descriptors the limit leaves above those open
constexpr size_t kReserved = 64;             // kept for saves, archives, sounds and the drivers
constexpr size_t kHeld = kRoom - kReserved;  // 36

class ManyFontsTest : public test::SaveGameTest {
 protected:
  test::RuntimeErrorCapture reports_;  // a failed save reports without a box
};

// The descriptors open (the listing's own not counted).
size_t OpenDescriptors() {
  return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                              std::filesystem::directory_iterator())) -
         1;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string FontName(size_t i) {
  const std::string number = std::to_string(i);
  return "Font" + std::string(3 - number.size(), '0') + number + ".ttf";
}

TEST_F(ManyFontsTest, TheFontsHeldLeaveTheLimitsReserveAndASaveStillWorks) {
  if (fonttest::IpaGothicFile().empty()) GTEST_SKIP() << "IPA Gothic (fonts-ipafont-gothic) is not installed";
  for (size_t i = 0; i < kBroken; ++i) game_.WriteFile(FontName(i), "not a font");
  // Links of one file: as many fonts as files, without the disk space.
  const std::string first = game_.WriteFile(FontName(kBroken), fonttest::RenamedIpaGothic("ZereTestA"));
  for (size_t i = kBroken + 1; i < kFonts; ++i) {
    ASSERT_EQ(link(first.c_str(), game_.PathOf(FontName(i)).c_str()), 0) << FontName(i);
  }
  const std::string log = game_.PathOf("stderr.txt");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || dup2(out, STDERR_FILENO) < 0) _exit(10);
    close(out);
    RemoveGamePrivateFonts();
    const rlim_t limit = OpenDescriptors() + kRoom;
    const rlimit low{limit, limit};
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) _exit(11);
    AddGamePrivateFonts();
    int code = gPrivateFonts.size() == kHeld && gPrivateFonts.front() == FontName(kBroken) &&
                       gPrivateFonts.back() == FontName(kBroken + kHeld - 1)
                   ? 0
                   : 1;
    if (!gSaveManager.SaveToFile(1, "Save/SaveData")) code |= 2;
    if (!WriteZereIni(0, 0)) code |= 4;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const int code = WEXITSTATUS(status);
  const std::string err = game_.ReadFile("stderr.txt");
  ASSERT_LT(code, 10) << "the child could not set up: " << code;
  EXPECT_EQ(code & 1, 0) << "the fonts held are not the 36 after the broken names";
  EXPECT_EQ(code & 2, 0) << "the save failed: " << err;
  EXPECT_EQ(code & 4, 0) << "Zere.ini was not written: " << err;
  // Tried: the 5 broken names and the 36 held; the 259 others are left out.
  EXPECT_EQ(Occurrences(err,
                        "fonts: the game has more font files than the 36 it can hold open; 259 of them "
                        "are left out\n"),
            1u)
      << err;
}

}  // namespace
