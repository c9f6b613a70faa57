// Requests into string variables, posts, progress, abort and the start's checks.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <new>
#include <string>
#include <thread>

#include "net/download_fixture.h"
#include "net/download_names.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "variables/zere_variables.h"

namespace test {
namespace {

constexpr int32_t kStringVariable = 3000000;

class DownloadStringTest : public DownloadTest {
 protected:
  DownloadStringTest() { gVariables.stringVariables.resize(10); }
};

TEST_F(DownloadStringTest, TextArrivesCompiledInTheFrameTheEndIsSeen) {
  struct Case {
    std::string body;
    bool convertCharset;
    std::string text;
  };
  const Case cases[] = {
      {"\x82\xa0\x82\xa2\r\nnext", true, "あい\nnext"},  // the game's code page
      {"あい\r\n", false, "あい\n"},                          // already UTF-8
      {std::string("cut\0after", 9), false, "cut"},                  // up to the first zero byte
  };
  for (const Case& c : cases) {
    server.Route("/t.txt", {.body = c.body});
    ASSERT_TRUE(StartString(server.Url("/t.txt"), kStringVariable, c.convertCharset));
    while (gNetDownload.busy) {
      gNetDownload.Poll();
      if (gNetDownload.busy) {
        EXPECT_EQ(gVariables.GetString(kStringVariable), "") << "nothing before the end is seen";
      }
    }
    EXPECT_EQ(gVariables.GetString(kStringVariable), c.text);
    EXPECT_EQ(SystemVariable(48), 1) << "published in the same frame";
    gVariables.SetString(kStringVariable, "");
  }
  EXPECT_TRUE(TempFiles().empty()) << "string mode writes no file";
}

TEST_F(DownloadStringTest, EndlessBodyStopsAtTheStringCap) {
  server.Route("/endless", {.body = std::string(1 << 20, 'e'), .repeat = 0});
  ASSERT_TRUE(StartString(server.Url("/endless"), kStringVariable));
  ASSERT_TRUE(PollToEnd());
  EXPECT_EQ(SystemVariable(48), -1);
  EXPECT_EQ(gVariables.GetString(kStringVariable), "");
  EXPECT_EQ(TakeLines(),
            std::vector<std::string>{"ファイル endless のダウンロードが途中中断されてしまいました |  | "});
}

TEST_F(DownloadTest, PostSendsTheBodyWithItsContentType) {
  struct Case {
    std::string content;
    std::string type;
    std::string body;
  };
  const Case cases[] = {
      {"name=A+B&x=1", "application/x-www-form-urlencoded", "name=A+B&x=1"},
      {"ignored<<CONTENT>>application/json<<CONTENT_END>>{\"k\":1}", "application/json", "{\"k\":1}"},
      {"<<CONTENT>> text/plain\r\n<<CONTENT_END>>line\r\n", "text/plain", "line\r\n"},
  };
  server.Route("/post.cgi", {.body = "ok"});
  for (const Case& c : cases) {
    ASSERT_TRUE(gNetDownload.Start(server.Url("/post.cgi"), "", true, 0, nullptr, true, c.content, false));
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(SystemVariable(48), 1) << c.content;
    ASSERT_FALSE(server.Requests().empty());
    const HttpRequestRecord request = server.Requests().back();
    EXPECT_EQ(request.method, "POST") << c.content;
    EXPECT_EQ(request.headers.at("content-type"), c.type) << c.content;
    EXPECT_EQ(request.body, c.body) << c.content;
    EXPECT_EQ(request.headers.at("user-agent"), "TARV RPG EDITOR");
  }
  // A content type that would add header lines is not sent at all.
  const size_t sent = server.Requests().size();
  ASSERT_TRUE(gNetDownload.Start(server.Url("/post.cgi"), "", true, 0, nullptr, true,
                                 "<<CONTENT>>text/plain\r\nX-Injected: 1<<CONTENT_END>>x", false));
  ASSERT_TRUE(PollToEnd());
  EXPECT_EQ(SystemVariable(48), -1);
  EXPECT_EQ(server.Requests().size(), sent);
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(DownloadTest, ProgressIsPublishedWhileThePacedBodyArrives) {
  server.Route("/paced.bin", {.body = std::string(5000, 'p'), .chunkSize = 1000, .chunkPauseMs = 300});
  server.Route("/nolength.bin",
               {.body = std::string(3000, 'n'), .sendLength = false, .chunkSize = 1000, .chunkPauseMs = 100});
  ASSERT_TRUE(StartFile(server.Url("/paced.bin"), "paced.bin"));
  PollUntilReceived(1000);
  EXPECT_EQ(SystemVariable(48), 0) << "running";
  EXPECT_GE(SystemVariable(43), 1000);
  EXPECT_LT(SystemVariable(43), 5000);
  EXPECT_EQ(SystemVariable(44), 5000);
  EXPECT_EQ(SystemVariable(45), SystemVariable(43) / std::max(1, SystemVariable(46)));
  EXPECT_EQ(SystemVariable(47), (5000 - SystemVariable(43)) / std::max(1, SystemVariable(45)));
  ASSERT_TRUE(PollToEnd());
  EXPECT_EQ(SystemVariable(43), 5000);
  // Five chunks 300 ms apart: at least a second (a loaded machine may take longer).
  EXPECT_GE(SystemVariable(46), 1) << "five chunks 300 ms apart";
  EXPECT_EQ(SystemVariable(47), 0);

  ASSERT_TRUE(StartFile(server.Url("/nolength.bin"), "nolength.bin"));
  PollUntilReceived(1000);
  EXPECT_EQ(SystemVariable(44), -1) << "no length given";
  EXPECT_EQ(SystemVariable(47), 0);
  ASSERT_TRUE(PollToEnd());
  EXPECT_EQ(SystemVariable(48), 1);
  EXPECT_EQ(folder.ReadFile("nolength.bin"), std::string(3000, 'n'));
}

TEST_F(DownloadTest, AbortMidBodyRemovesTheTemporaryFileAndFreesTheDownload) {
  server.Route("/slow.bin", {.body = std::string(1 << 20, 's'), .repeat = 0, .chunkSize = 4096, .chunkPauseMs = 20});
  server.Route("/next.txt", {.body = "next"});
  folder.WriteFile("slow.bin", "old");
  ASSERT_TRUE(StartFile(server.Url("/slow.bin"), "slow.bin"));
  PollUntilReceived(8192);
  ASSERT_FALSE(TempFiles().empty());
  gVariables.SetValue(9000048, -1);
  EXPECT_TRUE(TempFiles().empty()) << "gone when the abort returns";
  EXPECT_EQ(SystemVariable(48), -1);
  EXPECT_EQ(busyFlag, 0);
  EXPECT_FALSE(gNetDownload.busy);
  EXPECT_EQ(folder.ReadFile("slow.bin"), "old");
  ASSERT_TRUE(StartFile(server.Url("/next.txt"), "next.txt")) << "a new request starts at once";
  ASSERT_TRUE(PollToEnd());
  EXPECT_EQ(folder.ReadFile("next.txt"), "next");
  EXPECT_TRUE(TakeLines().empty()) << "an abort is not reported";
}

TEST_F(DownloadTest, AWorkerThatOutlivesTheAbortTouchesOnlyItsOwnRequest) {
  // A stalled transfer notices the cancel only at its next progress call, after the abort's wait.
  server.Route("/stalled.bin", {.body = std::string(100000, 'o'), .stallAfter = 100});
  server.Route("/fresh.bin", {.body = std::string(70000, 'f')});
  ASSERT_TRUE(StartFile(server.Url("/stalled.bin"), "same.bin"));
  PollUntilReceived(100);
  gNetDownload.Abort();
  EXPECT_FALSE(gNetDownload.busy);
  EXPECT_TRUE(TempFiles().empty());
  ASSERT_TRUE(StartFile(server.Url("/fresh.bin"), "same.bin"));
  ASSERT_TRUE(PollToEnd());
  gNetDownload.JoinWorkers();
  gNetDownload.Poll();
  EXPECT_EQ(folder.ReadFile("same.bin"), std::string(70000, 'f'));
  EXPECT_EQ(SystemVariable(43), 70000);
  EXPECT_EQ(SystemVariable(48), 1);
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_TRUE(TakeLines().empty());
}

// The worker has the whole answer and is about to put it in place; it then waits for the main thread's
// cancel (at most a minute, however loaded the machine), so that the cancel comes after the worker's last
// look at it, and notes whether the cancel came.
std::atomic<bool> gWorkerAtPlacing{false};
std::atomic<bool> gWorkerSawTheCancel{false};
void WaitForTheCancel(DownloadRequest& request) {
  gWorkerAtPlacing = true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!request.cancel && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  gWorkerSawTheCancel = bool(request.cancel);
}
struct WaitForTheCancelAtPlacing {
  WaitForTheCancelAtPlacing() { gDownloadBeforePlacing = &WaitForTheCancel; }
  ~WaitForTheCancelAtPlacing() { gDownloadBeforePlacing = nullptr; }
};

// A cancel that comes while the answer is made ready to be put in place still ends the worker, and nothing
// is put in place. Whether the abort's wait (300 ms) sees the worker end depends on the machine's load, so
// the worker's end is awaited itself: an abort that stopped waiting leaves it to JoinWorkers.
TEST_F(DownloadStringTest, AnAbortBeforeTheAnswerIsPutInPlaceEndsTheWorker) {
  server.Route("/late.txt", {.body = "late"});
  folder.WriteFile("late.txt", "old");
  const WaitForTheCancelAtPlacing hook;
  for (const bool stringMode : {true, false}) {
    SCOPED_TRACE(stringMode ? "into a string variable" : "into a file");
    gWorkerAtPlacing = gWorkerSawTheCancel = false;
    ASSERT_TRUE(stringMode ? StartString(server.Url("/late.txt"), kStringVariable)
                           : StartFile(server.Url("/late.txt"), "late.txt"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!gWorkerAtPlacing && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    ASSERT_TRUE(gWorkerAtPlacing) << "the worker never had the whole answer";
    gNetDownload.Abort();
    EXPECT_FALSE(gNetDownload.busy);
    EXPECT_EQ(SystemVariable(48), -1);
    gNetDownload.JoinWorkers();  // the worker has ended: joined by the abort, or here
    EXPECT_EQ(gNetDownload.LeftoverWorkers(), 0u);
    EXPECT_TRUE(gWorkerSawTheCancel) << "the worker went on without the cancel";
  }
  EXPECT_EQ(gVariables.GetString(kStringVariable), "");
  EXPECT_EQ(folder.ReadFile("late.txt"), "old");
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_TRUE(TakeLines().empty()) << "an abort is not reported";
}

[[noreturn]] void RefuseMemory(DownloadRequest&) { throw std::bad_alloc(); }

// Memory the worker is refused ends the request as an interrupted one, told as such; the game goes on.
TEST_F(DownloadStringTest, MemoryRefusedOnTheWorkerFailsTheRequest) {
  server.Route("/big.txt", {.body = "big"});
  gDownloadBeforePlacing = &RefuseMemory;
  ASSERT_TRUE(StartString(server.Url("/big.txt"), kStringVariable));
  const bool ended = PollToEnd();
  gDownloadBeforePlacing = nullptr;
  ASSERT_TRUE(ended);
  EXPECT_EQ(SystemVariable(48), -1);
  EXPECT_EQ(gVariables.GetString(kStringVariable), "");
  EXPECT_EQ(TakeLines(),
            std::vector<std::string>{"ファイル big.txt のダウンロードが途中中断されてしまいました |  | "});
}

TEST_F(DownloadStringTest, AbortWithoutRunningWorkerChangesNothing) {
  gNetDownload.Abort();
  EXPECT_FALSE(gNetDownload.busy);
  server.Route("/a.txt", {.body = "a"});
  ASSERT_TRUE(StartString(server.Url("/a.txt"), kStringVariable));
  while (!gNetDownload.WorkerEnded()) std::this_thread::yield();
  // The worker has ended but no poll has seen it: the abort leaves the result to the poll.
  gNetDownload.Abort();
  EXPECT_TRUE(gNetDownload.busy);
  ASSERT_TRUE(PollToEnd());
  EXPECT_EQ(SystemVariable(48), 1);
  EXPECT_EQ(gVariables.GetString(kStringVariable), "a");
}

TEST_F(DownloadTest, ASecondStartWhileOneRunsIsRefusedAndChangesNothing) {
  server.Route("/stall", {.body = "xxxx", .stallAfter = 2});
  ASSERT_TRUE(StartFile(server.Url("/stall"), "one.txt"));
  int32_t otherFlag = 0;
  EXPECT_FALSE(gNetDownload.Start(server.Url("/other.txt"), "two.txt", false, 0, &otherFlag, false, "", false));
  EXPECT_EQ(otherFlag, 0);
  EXPECT_EQ(gNetDownload.targetPath, "one.txt");
  EXPECT_TRUE(gNetDownload.busy);
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(DownloadTest, StartRefusesTargetsOutsideTheGameFolder) {
  struct Case {
    std::string url;
    std::string target;
  };
  const Case cases[] = {
      {"http://localhost:1/a.txt", "../a.txt"},
      {"http://localhost:1/a.txt", "C:/a.txt"},
      {"http://localhost:1/..", "down/"},            // the URL's name climbs out
      {"http://localhost:1/a\\..\\..\\x", "down/"},  // the same with "\"
      {"http://localhost:1/.", "down/"},             // the folder itself
      {"http://localhost:1/sub\\a.txt", "down/"},    // a name holding "\" names a folder too
  };
  for (int testPlay : {0, 1}) {
    gTestPlay = testPlay;
    for (const Case& c : cases) {
      EXPECT_FALSE(StartFile(c.url, c.target)) << c.url << " " << c.target;
      EXPECT_FALSE(gNetDownload.busy);
      EXPECT_EQ(busyFlag, 0);
      const std::vector<std::string> lines = TakeLines();
      if (testPlay == 0) {
        EXPECT_TRUE(lines.empty()) << "silent outside test play: " << c.target;
      } else {
        EXPECT_EQ(lines, std::vector<std::string>{
                             "@event | エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません) | "
                             "[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"})
            << c.target;
      }
    }
  }
  EXPECT_FALSE(folder.Exists("down"));
}

TEST_F(DownloadTest, AUrlWithoutFileNameIsReported) {
  EXPECT_FALSE(StartFile("nothing", "a.txt"));
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"URLにファイル名が指定されていません | URL : nothing | "});
  EXPECT_EQ(busyFlag, 0);
  EXPECT_FALSE(gNetDownload.busy);
}

// The play time is a value the game may set to anything: at its lowest every start lies within the last 30
// seconds of it, and every start and worker wait applies.
TEST(DownloadNames, ThrottleAtTheLowestPlayTime) {
  StartTimes times;
  times.fill(INT32_MIN);
  EXPECT_EQ(StartWaitMs(times, INT32_MIN), 200 + 200 + 1000 + 1000);
  EXPECT_EQ(FinishWaitMs(times, INT32_MIN), 900 + 100 + 100 + 300 + 400);
  times.fill(-100);
  EXPECT_EQ(StartWaitMs(times, INT32_MAX), 0) << "starts long ago count for nothing";
}

TEST(DownloadNames, UrlFileNamesAndFinalTargets) {
  struct Case {
    const char* url;
    const char* name;
    const char* target;
    const char* written;
  };
  const Case cases[] = {
      {"http://h/dir/", "index.htm", "a\\b\\", "a/b/index.htm"},
      {"http://h/f.png?x=/y", "f.png", "pics//", "pics/f.png"},
      {"http://h", "h", "x.txt", "x.txt"},
      {"http:", "", "x", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UrlFileName(c.url), c.name) << c.url;
    EXPECT_EQ(FinalDownloadTarget(c.target, c.name), c.written) << c.url;
  }
  EXPECT_TRUE(IsLoopbackUrl("https://localhost/x"));
  EXPECT_FALSE(IsLoopbackUrl("http://127.0.0.1:80/x")) << "only the name counts";
  EXPECT_FALSE(IsLoopbackUrl("http://localhost.example.com/x"));
}

}  // namespace
}  // namespace test
