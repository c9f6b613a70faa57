// The download command (260): its target check, the common-event self variable it maps, its options and
// its report when the download is busy.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "authoring/temp_game_folder.h"
#include "interpreter/interpreter_harness.h"
#include "interpreter/main_interpreter.h"
#include "net/net_download.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "support/local_http_server.h"

namespace test {
namespace {

constexpr char kOutside[] = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
constexpr char kBusy[] = "前のインターネット接続が未終了です、以下のURLに接続できませんでした";

class DownloadCommandTest : public InterpreterTest {
 protected:
  DownloadCommandTest() {
    gZereFolder = folder.Path();
    gProxy = "NO";
    gTestPlay = 0;
  }
  ~DownloadCommandTest() override {
    gNetDownload.Reset();
    server.Stop();
  }

  // Command 260: mode bits (1 string, 2 wait), result variable, option word (left out when -1), texts.
  static EventCommand Download(int32_t mode, int32_t variable, int32_t options, std::vector<std::string> texts) {
    std::vector<int32_t> args{260, mode, variable};
    if (options >= 0) args.push_back(options);
    return Command(std::move(args), 0, std::move(texts));
  }

  // Frames of the event logic with the download's poll, until the main interpreter is idle (at most 20 s).
  void RunWithPoll() {
    for (int frame = 0; frame < 4000; ++frame) {
      RunFrames(1);
      gNetDownload.Poll();
      if (Main().IsIdle() && !gNetDownload.busy) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  TempGameFolder folder;
  LocalHttpServer server;
};

TEST_F(DownloadCommandTest, TargetsOutsideTheGameFolderAreRefusedInEveryMode) {
  std::filesystem::create_directory_symlink("/tmp", folder.PathOf("out"));
  std::filesystem::create_directory(folder.PathOf("sub"));
  std::filesystem::create_directory_symlink("/tmp", folder.PathOf("sub/out"));
  server.Route("/x.txt", {.body = "x"});
  // Links that lead out are refused whatever the letter case of their names, and in a middle folder too.
  for (const char* target :
       {"../x.txt", "C:/x.txt", "/x.txt", "\\x.txt", "out/x.txt", "OUT/x.txt", "SUB/Out/x.txt", "a/../../x.txt"}) {
    for (int32_t mode : {0, 1}) {
      for (int32_t testPlay : {0, 1}) {
        gTestPlay = testPlay;
        RunMain(Program({Download(mode, 3000000, -1, {server.Url("/x.txt"), target})}));
        const std::vector<RuntimeErrorRecord> reports = errors.Reports();
        ASSERT_EQ(reports.size(), 1u) << target;
        EXPECT_EQ(reports[0].line1, kOutside) << target;
        EXPECT_EQ(reports[0].line2, target);
        EXPECT_FALSE(reports[0].line3.empty()) << "the event's location";
        errors.Clear();
        EXPECT_FALSE(gNetDownload.busy) << target;
      }
    }
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(DownloadCommandTest, ResultVariableMinusFourDoesNothing) {
  RunMain(Program({Download(0, -4, -1, {server.Url("/x.txt"), "../x.txt"})}));
  EXPECT_TRUE(TakeReports().empty()) << "not even the target check";
  EXPECT_FALSE(gNetDownload.busy);
}

TEST_F(DownloadCommandTest, CommonEventSelfVariableReceivesTheTextAfterTheWait) {
  server.Route("/t.txt", {.body = "downloaded"});
  for (int i = 0; i < 12; ++i) AddCommonEvent(Program({}));
  const int32_t index = AddCommonEvent(Program({Download(3, 1600005, -1, {server.Url("/t.txt"), ""})}));
  ASSERT_EQ(index, 12);
  Main().Start(&gCommonEvents[12].commands, -1, 12);
  RunFrames(1);
  EXPECT_FALSE(Main().IsIdle()) << "the event waits for the download";
  EXPECT_EQ(Main().downloadWait, 1);
  RunWithPoll();
  EXPECT_TRUE(Main().IsIdle());
  EXPECT_EQ(gVariables.GetString(15001205), "downloaded");
  EXPECT_EQ(gNetDownload.callerContext, (std::array<int32_t, 3>{-1, 12, 1}));
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(DownloadCommandTest, QueryIsUrlEncodedWhenAsked) {
  server.Route("/q.cgi", {.body = "ok"});
  server.Route("/plain.txt", {.body = "ok"});
  RunMain(Program({Download(1, 0, 4, {server.Url("/q.cgi?name=A B"), ""})}));
  RunWithPoll();
  RunMain(Program({Download(1, 0, 4, {server.Url("/plain.txt"), ""})}));
  RunWithPoll();
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[0].target, "/q.cgi?name=A+B");
  EXPECT_EQ(server.Requests()[1].target, "/plain.txt");
}

TEST_F(DownloadCommandTest, ASecondDownloadWhileOneRunsIsReportedWithTheUrlAsTyped) {
  server.Route("/slow", {.body = "xxxx", .stallAfter = 2});
  const std::string typed = server.Url("/other.txt");
  RunMain(Program({Download(1, 0, -1, {server.Url("/slow"), ""}), Download(1, 0, -1, {typed, ""})}));
  EXPECT_EQ(TakeReports(), std::vector<std::string>{std::string(kBusy) + " | " + typed + " | "});
  EXPECT_EQ(gNetDownload.url, server.Url("/slow")) << "the first keeps running";
}

TEST_F(DownloadCommandTest, UrlNameClimbingOutIsRefusedByTheDownload) {
  // The target passes the command's check; the download refuses the file the URL's name makes, silently
  // outside test play; the command reports the refused start either way.
  const std::string url = "http://localhost:1/..";
  RunMain(Program({Download(0, 0, -1, {url, "down/"})}));
  EXPECT_EQ(TakeReports(), std::vector<std::string>{std::string(kBusy) + " | " + url + " | "});
  gTestPlay = 1;
  RunMain(Program({Download(0, 0, -1, {url, "down/"})}));
  const std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].find(kOutside), std::string::npos) << reports[0];
  EXPECT_EQ(reports[1], std::string(kBusy) + " | " + url + " | ");
  EXPECT_FALSE(folder.Exists("down"));
}

}  // namespace
}  // namespace test
