#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "authoring/temp_game_folder.h"
#include "input_fixture.h"
#include "platform/hooks.h"
#include "platform/system/clipboard.h"
#include "platform/system/launcher.h"
#include "platform/system/library_environment.h"
#include "platform/system/locale.h"
#include "platform/system/memory.h"
#include "support/scoped_env.h"
#include "support/thread_refusal.h"

namespace {

TEST(ClipboardTest, WithoutADisplayNothingIsCopied) {
  EXPECT_FALSE(platform::SetClipboardText("text"));
  EXPECT_EQ(platform::GetClipboardText(), "");
}

using ClipboardWindowTest = test::PlatformWindowTest;

TEST_F(ClipboardWindowTest, TextGoesToTheClipboardAndBack) {
  ASSERT_TRUE(platform::SetClipboardText("選択肢 one"));
  EXPECT_EQ(platform::GetClipboardText(), "選択肢 one");
  EXPECT_FALSE(platform::SetClipboardText("")) << "an empty text changes nothing";
  EXPECT_EQ(platform::GetClipboardText(), "選択肢 one");
}

TEST(MessageBoxTest, WithoutADisplayTheTextGoesToStandardError) {
  ::testing::internal::CaptureStderr();
  int ok = platform::ShowMessageBox("Caption", "Body text", platform::MB_KIND_OK);
  int yes = platform::ShowMessageBox("Ask", "Sure?", platform::MB_KIND_YES_NO);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ok, platform::MB_ANSWER_OK);
  EXPECT_EQ(yes, platform::MB_ANSWER_YES);
  EXPECT_NE(err.find("Caption"), std::string::npos) << err;
  EXPECT_NE(err.find("Body text"), std::string::npos) << err;
  EXPECT_NE(err.find("Sure?"), std::string::npos) << err;
}

using test::ScopedEnv;

TEST(LocaleTest, LanguageNamesOfLocales) {
  struct Case {
    const char* locale;
    const char* name;
  };
  for (const Case& c : {Case{"ja_JP.UTF-8", "Japanese"}, Case{"en_US", "English"}, Case{"de@euro", "German"},
                        Case{"zh_TW.Big5", "Chinese"}, Case{"pt_BR.utf8", "Portuguese"}, Case{"C", ""},
                        Case{"POSIX", ""}, Case{"C.UTF-8", ""}, Case{"", ""}, Case{"xx_YY", ""}})
    EXPECT_EQ(platform::LanguageNameOfLocale(c.locale), c.name) << c.locale;
}

TEST(LocaleTest, SystemLanguageFollowsTheLocaleVariablesInOrder) {
  ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "ja_JP.UTF-8");
  EXPECT_EQ(platform::GetSystemLanguageName(), "Japanese");
  {
    ScopedEnv m("LC_MESSAGES", "fr_FR.UTF-8");
    EXPECT_EQ(platform::GetSystemLanguageName(), "French");
    ScopedEnv a("LC_ALL", "ko_KR.UTF-8");
    EXPECT_EQ(platform::GetSystemLanguageName(), "Korean");
  }
  ScopedEnv none("LANG", nullptr);
  EXPECT_EQ(platform::GetSystemLanguageName(), "");
}

// The libraries' settings: OpenMP (the MIDI synthesizer's soundfont load) runs on one thread, so a thread
// the system refuses cannot end the program; a value the player set stays.
TEST(LibraryEnvironmentTest, OneOpenMpThreadUnlessThePlayerSetIt) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {{nullptr, "1"}, {"3", "3"}, {"", ""}};
  for (const auto& c : cases) {
    test::ScopedEnv env("OMP_NUM_THREADS", c.before);
    platform::SetLibraryEnvironment();
    const char* value = std::getenv("OMP_NUM_THREADS");
    ASSERT_NE(value, nullptr) << (c.before ? c.before : "unset");
    EXPECT_STREQ(value, c.after);
  }
}

TEST(MemoryTest, MemInfoGivesTotalAndAvailableBytes) {
  platform::MemoryStatus status;
  ASSERT_TRUE(platform::ParseMemInfo(
      "MemTotal:       16000 kB\nMemFree:     1000 kB\nMemAvailable:    8000 kB\n", &status));
  EXPECT_EQ(status.totalBytes, 16000 * 1024);
  EXPECT_EQ(status.availableBytes, 8000 * 1024);
  ASSERT_TRUE(platform::ParseMemInfo("MemTotal: 16000 kB\nMemFree: 1000 kB\n", &status));
  EXPECT_EQ(status.availableBytes, 1000 * 1024) << "old kernels report no MemAvailable";
  for (const char* bad :
       {"", "MemTotal: lots\nMemFree: 1 kB\n", "MemFree: 1 kB\n",
        "MemTotal: 99999999999999999999 kB\nMemFree: 1 kB\n", "XMemTotal: 5 kB\nMemFree: 1 kB\n"})
    EXPECT_FALSE(platform::ParseMemInfo(bad, &status)) << bad;
  ASSERT_TRUE(platform::GetMemoryStatus(&status));
  EXPECT_GT(status.totalBytes, 0);
  EXPECT_LE(status.availableBytes, status.totalBytes);
}

TEST(MemoryTest, ProcessMemoryComesFromStatm) {
  platform::ProcessMemory memory;
  ASSERT_TRUE(platform::ParseStatm("100 25 3 1 0 40 0\n", 4096, &memory));
  EXPECT_EQ(memory.virtualBytes, 100 * 4096);
  EXPECT_EQ(memory.residentBytes, 25 * 4096);
  for (const char* bad : {"", "100", "-1 2", "x y", "9999999999999999999 1"})
    EXPECT_FALSE(platform::ParseStatm(bad, 4096, &memory)) << bad;
  ASSERT_TRUE(platform::GetProcessMemory(&memory));
  EXPECT_GT(memory.residentBytes, 0);
  EXPECT_GE(memory.virtualBytes, memory.residentBytes);
}

TEST(DiskTest, FreeSpaceOfAnOpenFolderOnly) {
  const int folder = open(std::filesystem::temp_directory_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  EXPECT_GE(platform::GetFreeDiskSpace(folder), 0);
  close(folder);
  EXPECT_EQ(platform::GetFreeDiskSpace(-1), -1);
}

bool WaitForFile(const std::filesystem::path& path) {
  for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return std::filesystem::exists(path);
}

TEST(LauncherTest, TheOpenerReceivesThePathOrUrl) {
  test::TempGameFolder folder;
  const std::string out = folder.PathOf("opened.txt");
  const std::string script =
      folder.WriteFile("opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + out + ".part' && mv '" + out +
                                        ".part' '" + out + "'\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  platform::SetDesktopOpener(script);
  EXPECT_TRUE(platform::OpenWithDesktop("https://example.invalid/a b?c=1"));
  EXPECT_FALSE(platform::OpenWithDesktop("")) << "nothing to open";
  platform::SetDesktopOpener("");
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(folder.ReadFile("opened.txt"), "https://example.invalid/a b?c=1")
      << "the argument reaches the opener as one word";
}

TEST(LauncherTest, AMissingProgramIsReported) {
  EXPECT_FALSE(platform::StartProgram("/no/such/program", {"x"}));
  EXPECT_FALSE(platform::StartProgram("", {}));
  EXPECT_TRUE(platform::StartProgram("true", {}));
}

// Starts `command` under sh with its output going to `name` in the folder; what it wrote, once it has run.
std::string OutputOfStarted(const test::TempGameFolder& folder, const std::string& name,
                            const std::string& command) {
  const std::string out = folder.PathOf(name);
  const std::string script = command + " > \"$1.part\" && mv \"$1.part\" \"$1\"";
  if (!platform::StartProgram("/bin/sh", {"-c", script, "sh", out})) return "<not started>";
  return WaitForFile(out) ? folder.ReadFile(name) : "<no output>";
}

// A started program (the desktop's opener, a browser it starts) inherits 0, 1 and 2 only: no descriptor
// of the runtime's, neither one opened with close-on-exec nor one a library opened without it.
TEST(LauncherTest, AStartedProgramInheritsOnlyTheStandardDescriptors) {
  test::TempGameFolder folder;
  const int withoutCloseOnExec = open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY);
  const int withCloseOnExec = open(folder.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(withoutCloseOnExec, 0);
  ASSERT_GE(withCloseOnExec, 0);
  const std::string listing = OutputOfStarted(folder, "descriptors.txt", "ls -l /proc/self/fd");
  close(withoutCloseOnExec);
  close(withCloseOnExec);
  std::set<std::string> held;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;  // "total 0"
    const std::string target = line.substr(arrow + 4);
    if (target.rfind("/proc/", 0) == 0 && target.ends_with("/fd")) continue;  // the lister's own listing
    const size_t space = line.rfind(' ', arrow - 1);
    held.insert(line.substr(space + 1, arrow - space - 1));
  }
  EXPECT_EQ(held, (std::set<std::string>{"0", "1", "2"})) << "the started program holds more:\n" << listing;
}

// A started program gets the environment the player gave this program, as it was before the libraries'
// settings were made: OMP_NUM_THREADS and ALSOFT_LOGLEVEL only where the player set them, with the player's
// values, and every variable of the player's own; not the name a restart handed over to this copy.
TEST(LauncherTest, AStartedProgramGetsThePlayersEnvironment) {
  test::TempGameFolder folder;
  const struct {
    const char* players;  // OMP_NUM_THREADS as the player set it
    const char* seen;     // the line the started program sees, "" for none
  } cases[] = {{nullptr, ""}, {"4", "OMP_NUM_THREADS=4"}};
  int run = 0;
  for (const auto& c : cases) {
    test::ScopedEnv threads("OMP_NUM_THREADS", c.players), level("ALSOFT_LOGLEVEL", nullptr),
        own("ZERE_PLAYERS_OWN", "kept"), handed("ZERE_HANDED_OVER_NAME", "/handed/to/this/copy");
    platform::SetLibraryEnvironment();
    const std::string env = OutputOfStarted(folder, "env" + std::to_string(++run) + ".txt", "env");
    std::set<std::string> lines;
    std::istringstream in(env);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("OMP_NUM_THREADS=", 0) == 0 || line.rfind("ALSOFT_LOGLEVEL=", 0) == 0 ||
          line.rfind("ZERE_PLAYERS_OWN=", 0) == 0 || line.rfind("ZERE_HANDED_OVER_NAME=", 0) == 0)
        lines.insert(line);
    }
    std::set<std::string> expected = {"ZERE_PLAYERS_OWN=kept"};
    if (*c.seen) expected.insert(c.seen);
    EXPECT_EQ(lines, expected) << "OMP_NUM_THREADS " << (c.players ? c.players : "unset") << ":\n" << env;
  }
  platform::SetLibraryEnvironment();  // the test program's own environment again
}

// The children of this program with their states ('Z': ended and not reaped), from /proc.
std::map<int, char> Children() {
  std::map<int, char> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    if (!std::getline(file, stat)) continue;
    const size_t name = stat.rfind(')');  // "pid (name) state ppid ..."
    if (name == std::string::npos) continue;
    std::istringstream fields(stat.substr(name + 1));
    char state = 0;
    int parent = 0;
    fields >> state >> parent;
    if (parent == getpid()) children[std::stoi(stat)] = state;
  }
  return children;
}

std::set<int> Zombies(const std::map<int, char>& children) {
  std::set<int> zombies;
  for (const auto& [pid, state] : children) {
    if (state == 'Z') zombies.insert(pid);
  }
  return zombies;
}

// Waits until every child has ended and been reaped but `count`; those children.
std::set<int> WaitForUnreaped(size_t count) {
  std::map<int, char> children = Children();
  for (int i = 0; i < 500 && (children.size() != count || Zombies(children).size() != count); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    children = Children();
  }
  return Zombies(children);
}

// A reaper thread the system refuses ends nothing: the program runs, the start is reported, and the ended
// child is reaped at the next start instead.
TEST(LauncherTest, ARefusedReaperStillStartsTheProgramAndItIsReapedLater) {
  for (const test::RefusalRow& row : test::kRefusalRows) {
    SCOPED_TRACE(row.what);
    test::TempGameFolder folder;
    size_t refused = 0;
    {
      test::ThreadStartRefusal refusal(row.allowed);
      // Each child outlives both starts (a start reaps the children that have ended before it).
      for (const char* name : {"first.txt", "second.txt"}) {
        EXPECT_TRUE(platform::StartProgram("sh", {"-c", "sleep 0.3; touch \"$0\"", folder.PathOf(name)}))
            << name;
      }
      refused = size_t(refusal.Refused());
      EXPECT_EQ(refused, size_t(2 - row.allowed));
    }
    EXPECT_TRUE(WaitForFile(folder.PathOf("first.txt")));
    EXPECT_TRUE(WaitForFile(folder.PathOf("second.txt")));
    const std::set<int> unreaped = WaitForUnreaped(refused);
    EXPECT_EQ(unreaped.size(), refused) << "a child whose reaper was refused was reaped, or one still runs";
    EXPECT_TRUE(platform::StartProgram("true", {}));
    for (int zombie : Zombies(Children())) EXPECT_EQ(unreaped.count(zombie), 0u) << "not reaped: " << zombie;
  }
}

}  // namespace
