// The special system command (10001): copying files, creating folders, the map-setting table and the
// restart through the orderly shutdown.

#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "interpreter/interpreter_harness.h"
#include "platform/system/launcher.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fake_hooks.h"

namespace test {
namespace {

// Each test feeds command 10001 an operation number and one text through a one-command main
// program, then looks at what is left behind: files in a temporary folder, the map-setting lists
// in gSystem, or the captured error reports. The constructor points gZereFolder at that folder
// before a test body runs, which is why the texts can use relative names.
class SystemCommandTest : public InterpreterTest {
 protected:
  SystemCommandTest() { gZereFolder = folder.Path(); }

  void RunSystem(int32_t operation, const std::string& text) {
    RunMain(Program({Command({10001, operation}, 0, {text})}));
  }

  // One map-setting entry as "name a b c d".
  static std::string Entry(size_t k) {
    // Names and the four lists run in parallel, but the bound is checked on the names alone, so
    // each list must be at least as long. An empty name yields a leading space, as in " 0 0 0 0".
    if (k >= gSystem.mapSettingNames.size()) return "none";
    std::string text = gSystem.mapSettingNames[k];
    for (const auto& list : gSystem.mapSettingLists) text += " " + std::to_string(list[k]);
    return text;
  }

  TempGameFolder folder;
};

TEST_F(SystemCommandTest, CopyReplacesTheTargetOnlyWithAWholeCopy) {
  struct Case {
    const char* text;
    const char* target;  // afterwards
  };
  const Case cases[] = {
      {"A.txt>>B.txt", "new"},             // copied over the old file
      {"Missing.txt>>B.txt", "old"},       // a missing source leaves the target
      {"B.txt>>B.txt", "old"},             // a copy onto itself too
      {"A.txt>>Sub\\C.txt", "(no file)"},  // into a folder that does not exist: nothing
  };
  // Both files are rewritten per case because the first case leaves "new" in B.txt, which would
  // hide a wrong copy later.
  for (const Case& c : cases) {
    folder.WriteFile("A.txt", "new");
    folder.WriteFile("B.txt", "old");
    RunSystem(18, c.text);
    const std::string written = std::string(c.text).find("Sub") != std::string::npos
                                    ? (folder.Exists("Sub/C.txt") ? folder.ReadFile("Sub/C.txt") : "(no file)")
                                    : folder.ReadFile("B.txt");
    EXPECT_EQ(written, c.target) << c.text;
  }
  EXPECT_TRUE(TakeReports().empty());
  // Without the separator the text cannot be split into source and target. That is reported, while
  // the copies above that could not be made stayed silent.
  RunSystem(18, "A.txt to B.txt");
  const std::vector<RuntimeErrorRecord>& reports = errors.Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1, "[Copy Error] Not found \">>\"");
  EXPECT_EQ(reports[0].line3, "");
}

TEST_F(SystemCommandTest, MapSettingTableEntries) {
  struct Case {
    const char* text;
    size_t entry;
    const char* stored;
  };
  // Number n is stored at entry n + 1, so 3 lands in entry 4 and 9999 in entry 10000. A missing
  // second or third number takes the value before it: "Sea=>3" gives 3 3, and "9999,5" gives 5 5.
  const Case cases[] = {
      {"Sea=>3,0,0/4,8", 4, "Sea 0 0 4 8"},
      {"Sea=>0,1,2/3,4", 1, " 0 0 0 0"},   // entries 0 and 1 stay empty
      {"Sky=>3,1,2/0,0", 4, "Sky 1 2 1 1"},  // the counts are at least 1
      {"Sea=>3", 4, "Sea 3 3 1 1"},
      {"Big=>9999,5", 10000, "Big 5 5 1 1"},  // the last entry
  };
  for (const Case& c : cases) {
    // Cleared per case so that a request left by an earlier case cannot pass for this one's.
    gSceneController.tilesetReloadRequest = 0;
    RunSystem(20, c.text);
    EXPECT_EQ(Entry(c.entry), c.stored) << c.text;
    EXPECT_EQ(gSceneController.tilesetReloadRequest, c.entry > 1 ? 1 : 0) << c.text;
  }
  EXPECT_TRUE(TakeReports().empty());
  RunSystem(20, "RESET");
  EXPECT_TRUE(gSystem.mapSettingNames.empty());
  EXPECT_TRUE(gSystem.mapSettingLists[0].empty());
}

TEST_F(SystemCommandTest, MapSettingTextsThatAreRefused) {
  // RESET must match exactly, so "RESETX" is parsed as an entry and lacks its "=>". The last
  // number does not fit 32 bits and must still be refused, not wrapped into range.
  const char* const texts[] = {"RESETX", "Sea=>10000,1", "Sea=>99999999999999,1"};
  for (const char* text : texts) {
    RunSystem(20, text);
    ASSERT_EQ(errors.Reports().size(), 1u) << text;
    // This compares pointers, which works because text is copied out of the same array.
    EXPECT_EQ(errors.Reports()[0].line1, text == texts[0] ? "[MapSetting Error] Not found \"=>\""
                                                          : "[MapSetting Error] The number is above 9999")
        << text;
    errors.Clear();
  }
  EXPECT_TRUE(gSystem.mapSettingNames.empty()) << "nothing stored";
}

TEST_F(SystemCommandTest, FolderCreationAndTheEmptyOperation) {
  RunSystem(16, "Made");
  RunSystem(16, "Made");  // exists already: nothing
  RunSystem(16, "Made\\Inner");
  // Missing parents are not created along the way, so not even "No" appears.
  RunSystem(16, "No/Such/Parent");
  RunSystem(19, "ignored");
  EXPECT_TRUE(folder.Exists("Made/Inner"));
  EXPECT_FALSE(folder.Exists("No"));
  EXPECT_TRUE(TakeReports().empty());
}

// The launcher lambda captures nothing, so it records its arguments and takes its result through
// these globals.
std::vector<std::string> gLaunched;
bool gLaunchWorks = true;

TEST_F(SystemCommandTest, RestartShutsDownStartsANewInstanceAndExits) {
  gCommandLineTokens = {"Test_Of_Main", "-f", "Other/"};
  platform::SetInstanceLauncher([](const std::vector<std::string>& args, const std::string&) {
    gLaunched = args;
    return gLaunchWorks;
  });
  ExitTrap exitTrap;
  for (bool works : {true, false}) {
    gLaunchWorks = works;
    gLaunched.clear();
    // Neither expected exit code, so a restart that returns without exiting fails the check below.
    int code = -100;
    try {
      RunSystem(14, "");
    } catch (const ProcessExit& exit) {
      code = exit.code;
    }
    EXPECT_EQ(code, works ? 0 : 1);
    EXPECT_EQ(gLaunched, gCommandLineTokens);
  }
  platform::SetInstanceLauncher(nullptr);
}

}  // namespace
}  // namespace test
