#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "authoring/temp_game_folder.h"
#include "input_fixture.h"
#include "platform/hooks.h"
#include "platform/system/clipboard.h"
#include "platform/system/launcher.h"
#include "platform/system/locale.h"
#include "platform/system/memory.h"
#include "support/scoped_env.h"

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

TEST(DiskTest, FreeSpaceOfAnExistingFolderOnly) {
  EXPECT_GE(platform::GetFreeDiskSpace(std::filesystem::temp_directory_path().string()), 0);
  EXPECT_EQ(platform::GetFreeDiskSpace("/no/such/folder/here"), -1);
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

}  // namespace
