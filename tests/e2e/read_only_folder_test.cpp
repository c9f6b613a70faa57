// A game folder the player may not write, as another user's folder is: the headless driver and zere report
// the same failed write and nothing else (no endless loop), and each write that fails names the system's
// reason. Run as root, whom permissions do not stop, the programs run as the user "nobody" (setpriv) on
// folders that root owns; any other user plays a folder whose write permissions are taken off.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "authoring/game_writer.h"
#include "authoring/sample_game.h"
#include "authoring/temp_game_folder.h"
#include "data/common_event.h"
#include "e2e/driver_run.h"
#include "support/x_server.h"

namespace {

namespace sample = test::sample;
using test::MakeCommand;

constexpr char kWriteReport[] = "【テキスト出力】 ファイルを出力できませんでした。";
constexpr char kEndlessLoop[] = "500万回を越えました";

// The game folder `game` (in the test's folder `parent`) made another user's: readable, not writable, for
// as long as this lives. Words() start a program as the player.
class AnotherUsersFolder {
 public:
  AnotherUsersFolder(const std::string& parent, const std::string& game) : game_(game) {
    if (geteuid() != 0) {
      chmod(game.c_str(), 0555);
      return;
    }
    chmod(parent.c_str(), 0755);  // made for root alone
    setpriv_ = test::FindProgram("setpriv");
  }
  ~AnotherUsersFolder() { chmod(game_.c_str(), 0755); }
  AnotherUsersFolder(const AnotherUsersFolder&) = delete;
  AnotherUsersFolder& operator=(const AnotherUsersFolder&) = delete;

  bool Usable() const { return geteuid() != 0 || !setpriv_.empty(); }
  std::vector<std::string> Words() const {
    if (setpriv_.empty()) return {};
    return {setpriv_, "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  std::string Prefix() const {
    std::string prefix;
    for (const std::string& word : Words()) prefix += word + " ";
    return prefix;
  }

 private:
  std::string game_, setpriv_;
};

std::string Var(int32_t id) { return " --vars " + std::to_string(id) + "-" + std::to_string(id); }

// The tour by its keys stops at the note station, whose write is refused: the driver, which has no player to
// dismiss the report, ends with it, and with nothing after it. The stations before played as they do in a
// folder of the player's own; the refused writes name their reason.
TEST(ReadOnlyFolderTest, TheTourStopsAtTheNoteStationWithTheFailedWritesReportAlone) {
  test::TempGameFolder folder;
  const std::string game = folder.PathOf("game");
  ASSERT_TRUE(e2e::WriteSampleGame(game, false));
  folder.WriteFile("keys.txt", std::string(sample::kRoadKeys) + sample::kTourKeys);
  AnotherUsersFolder player(folder.Path(), game);
  if (!player.Usable()) GTEST_SKIP() << "no setpriv to play as another user than root";
  const e2e::ToolRun run = e2e::RunToolAs(player.Prefix(), "zere-driver",
                                          game + " --frames 1000 --keys " + folder.PathOf("keys.txt") +
                                              Var(sample::kVariable + sample::kNameLength) +
                                              Var(sample::kVariable + sample::kNoteRead));
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("zere-driver: runtime error:\n" + std::string(kWriteReport)), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find(kEndlessLoop), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("error log: cannot write " + game + "/Zere_ErrorLog.txt: Permission denied\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("No such file or directory"), std::string::npos) << run.err;
  const auto values = e2e::ParseVariables(run.out);
  const auto value = [&](int32_t n) {
    const auto found = values.find(sample::kVariable + n);
    return found == values.end() ? -1 : found->second;
  };
  EXPECT_EQ(value(sample::kNameLength), 4) << "the name station before it played";
  EXPECT_EQ(value(sample::kNoteRead), 0);
  EXPECT_FALSE(folder.Exists("game/Notes"));
}

// A save into a game folder of another user: the line on standard error names the refusal to make the save
// folder, and both it and the report name the file under the game folder as it is spelt (the report leaves
// that folder out).
TEST(ReadOnlyFolderTest, AFailedSaveNamesTheRefusalAndTheFileAsItStands) {
  test::TempGameFolder folder;
  const std::string game = folder.PathOf("Game-Prdl");
  ASSERT_TRUE(e2e::WriteSampleGame(game, false));
  AnotherUsersFolder player(folder.Path(), game);
  if (!player.Usable()) GTEST_SKIP() << "no setpriv to play as another user than root";
  const e2e::ToolRun run = e2e::RunToolAs(player.Prefix(), "zere-driver", game + " --frames 20 --save 5:1");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("save: cannot write " + game + "/save/savedata01.sav: Permission denied\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(
      run.err.find("zere-driver: runtime error:\n"
                   "エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください\n"
                   "save/savedata01.sav\n"),
      std::string::npos)
      << run.err;
  EXPECT_FALSE(folder.Exists("Game-Prdl/save"));
}

// A game whose first event writes a file, in a folder of another user: zere shows the report and waits for
// the player, and ended there (Ctrl+C, SIGTERM) it ends in order with that report alone; the driver ends
// with the same report. In a folder of the player's own both play on without a report.
TEST(ReadOnlyFolderTest, ZereAndTheDriverReportTheSameFailedWriteAndNoEndlessLoop) {
  test::TempGameFolder folder;
  const std::string game = folder.PathOf("game");
  ASSERT_TRUE(e2e::WriteSampleGame(game, false));
  CommonEvent write;
  write.start = 0x21;  // automatic while V0 == 0 (always here)
  write.commands = {MakeCommand({122, 3000001, 0x600}, {"Notes/first.txt"}), MakeCommand({180, 10000}),
                    MakeCommand({COMMAND_END})};
  folder.WriteFile("game/Data/BasicData/CommonEvent.dat",
                   test::WriteCommonEventFile({write}, test::PlainUtf8File()));

  const e2e::ToolRun own = e2e::RunTool("zere-driver", game + " --frames 30");
  EXPECT_EQ(own.exitCode, 0) << own.err;
  EXPECT_TRUE(folder.Exists("game/Notes/first.txt"));
  std::filesystem::remove_all(game + "/Notes");

  AnotherUsersFolder player(folder.Path(), game);
  if (!player.Usable()) GTEST_SKIP() << "no setpriv to play as another user than root";
  const e2e::ToolRun driven = e2e::RunToolAs(player.Prefix(), "zere-driver", game + " --frames 30");
  EXPECT_EQ(driven.exitCode, 1) << driven.err;
  EXPECT_NE(driven.err.find("zere-driver: runtime error:\n" + std::string(kWriteReport)), std::string::npos)
      << driven.err;
  EXPECT_EQ(driven.err.find(kEndlessLoop), std::string::npos) << driven.err;

  std::vector<std::string> words = player.Words();
  words.insert(words.end(), {std::string(ZERE_BUILD_DIR) + "/src/app/zere", game});
  const std::string log = folder.PathOf("zere.log");
  test::ChildProcess zere(words,
                          {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"}, log);
  for (int tries = 0; tries < 600 && folder.ReadFile("zere.log").find(kWriteReport) == std::string::npos;
       ++tries)
    zere.AwaitExit(50);
  ASSERT_NE(folder.ReadFile("zere.log").find(kWriteReport), std::string::npos) << folder.ReadFile("zere.log");
  EXPECT_EQ(zere.AwaitExit(500), -1) << "the report waits for the player";
  zere.Signal(SIGTERM);
  EXPECT_EQ(zere.AwaitExit(10000), 128 + SIGTERM) << "zere ends through its usual end";
  const std::string text = folder.ReadFile("zere.log");
  EXPECT_EQ(text.find(kEndlessLoop), std::string::npos) << text;
  EXPECT_NE(text.find("error log: cannot write " + game + "/Zere_ErrorLog.txt: Permission denied\n"),
            std::string::npos)
      << text;
}

}  // namespace
