// Downloads into files: folders made, the temporary file gone, the file's name from the URL, failures that
// leave the old file alone, with or without a report.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "net/download_fixture.h"
#include "net/download_request.h"
#include "platform/clock.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "support/thread_refusal.h"
#include "variables/zere_variables.h"

namespace test {
namespace {

TEST_F(DownloadTest, FileArrivesInNewFoldersWithoutTemporaryFile) {
  server.Route("/pack/level.dat", {.body = std::string(100000, 'x') + "end"});
  ASSERT_TRUE(StartFile(server.Url("/pack/level.dat"), "Save\\Down/level.dat"));
  EXPECT_EQ(busyFlag, 1) << "the caller waits while the request runs";
  EXPECT_EQ(gSceneController.downloadResult, -1) << "no status before an answer";
  ASSERT_TRUE(PollToEnd());
  EXPECT_EQ(folder.ReadFile("Save/Down/level.dat"), std::string(100000, 'x') + "end");
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(busyFlag, 0);
  EXPECT_EQ(SystemVariable(48), 1);
  EXPECT_EQ(SystemVariable(43), 100003);
  EXPECT_EQ(SystemVariable(44), 100003);
  EXPECT_EQ(SystemVariable(51), 200);
  EXPECT_TRUE(errors.Lines().empty());
}

TEST_F(DownloadTest, FolderTargetTakesTheUrlsFileName) {
  struct Case {
    const char* route;
    const char* urlPath;
    const char* written;
  };
  const Case cases[] = {
      {"/site/", "/site/", "Got/index.htm"},
      {"/site/page.txt", "/site/page.txt?user=a&n=1", "Got/page.txt"},
      {"/site/a%20b.txt", "/site/a%20b.txt", "Got/a%20b.txt"},  // the name as the URL spells it
      {"/site/v1..2.zip", "/site/v1..2.zip", "Got/v1..2.zip"},  // ".." inside a name climbs nowhere
  };
  for (const Case& c : cases) {
    server.Route(c.route, {.body = c.urlPath});
    ASSERT_TRUE(StartFile(server.Url(c.urlPath), "Got/")) << c.urlPath;
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(folder.ReadFile(c.written), c.urlPath) << c.urlPath;
  }
  ASSERT_EQ(server.Requests().size(), 4u);
  EXPECT_EQ(server.Requests()[1].target, "/site/page.txt?user=a&n=1") << "the query is sent";
}

// A file download that names a result variable fills it as well: the answer's text up to its first zero
// byte, compiled as a string download's text is, of at most as many bytes as a string download may hold.
TEST_F(DownloadTest, AFileDownloadWithAResultVariableFillsItToo) {
  constexpr int32_t kStringVariable = 3000000;
  gVariables.stringVariables.resize(10);
  gNetDownload.limits.stringBytes = 16;
  struct Case {
    std::string body;
    std::string text;
  };
  const Case cases[] = {
      {"score=120\nrank=3", "score=120\nrank=3"},
      {std::string("head\0tail", 9), "head"},
      {std::string(40, 'z'), std::string(16, 'z')},  // beyond what a string download holds
  };
  for (const Case& c : cases) {
    server.Route("/score.txt", {.body = c.body});
    ASSERT_TRUE(gNetDownload.Start(server.Url("/score.txt"), "Got/score.txt", false, kStringVariable,
                                   &busyFlag, false, "", false));
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(SystemVariable(48), 1) << c.text;
    EXPECT_EQ(folder.ReadFile("Got/score.txt"), c.body) << "the file holds the whole answer";
    EXPECT_EQ(gVariables.GetString(kStringVariable), c.text);
    gVariables.SetString(kStringVariable, "");
  }
  EXPECT_TRUE(TempFiles().empty());
}

// While the answer arrives it is written to the target as given with "_tmp" after it: a folder target gets
// the URL's file name only for the final file.
TEST_F(DownloadTest, TheTemporaryFileIsTheTargetAsGivenWithTmp) {
  server.Route("/slow/page.txt", {.body = std::string(5000, 's'), .stallAfter = 100});
  gNetDownload.limits.stallSeconds = 1;
  const struct {
    const char* target;
    const char* temp;
  } cases[] = {
      {"Got/", "Got/_tmp"},
      {"Got\\\\Deep\\page.txt", "Got/Deep/page.txt_tmp"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(StartFile(server.Url("/slow/page.txt"), c.target)) << c.target;
    PollUntilReceived(100);
    EXPECT_TRUE(folder.Exists(c.temp)) << c.target << ": " << testing::PrintToString(TempFiles());
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(SystemVariable(48), -1) << "the stalled answer fails";
    TakeLines();
  }
  EXPECT_TRUE(TempFiles().empty());
}

// The names holding "_tmp" in the game folder once a whole answer waits to be put in place.
std::vector<std::string> gTempsBeforePlacing;

void NoteTemporaries(DownloadRequest& request) {
  gTempsBeforePlacing.clear();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(request.gameFolder)) {
    const std::string name = entry.path().filename().string();
    if (name.find("_tmp") != std::string::npos) gTempsBeforePlacing.push_back(name);
  }
}

// Another copy's temporary file, held (locked) while it writes.
class HeldTemporary {
 public:
  explicit HeldTemporary(const std::string& path)
      : fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~HeldTemporary() {
    if (fd_ >= 0) close(fd_);
  }
  HeldTemporary(const HeldTemporary&) = delete;
  HeldTemporary& operator=(const HeldTemporary&) = delete;

 private:
  int fd_;
};

// A target whose name leaves no room for "_tmp" in one name of 255 bytes downloads all the same: its
// temporary file's name is the target's cut to fit, at a whole character.
TEST_F(DownloadTest, ATargetWithALongNameDownloadsThroughAShortenedTemporaryFile) {
  auto n = [](size_t count) { return std::string(count, 'n'); };
  auto a = [](size_t count) {  // "あ" is 3 bytes in UTF-8
    std::string text;
    for (size_t i = 0; i < count; ++i) text += "あ";
    return text;
  };
  const struct {
    const char* what;
    std::string name;
    std::string held;  // another copy's temporary file there ("" for none)
    std::string temp;
  } cases[] = {
      {"251 bytes", n(251), "", n(251) + "_tmp"},
      {"251 bytes, its first name held", n(251), n(251) + "_tmp", n(250) + "_tmp1"},
      {"252 bytes", n(252), "", n(251) + "_tmp"},
      {"255 bytes", n(255), "", n(251) + "_tmp"},
      {"252 bytes of 3-byte letters", a(84), "", a(83) + "_tmp"},
      {"254 bytes, a letter across the cut", "x" + a(84) + "x", "", "x" + a(83) + "_tmp"},
  };
  server.Route("/long.txt", {.body = "long answer"});
  gDownloadBeforePlacing = &NoteTemporaries;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    folder.MakeFolder("Got");
    std::unique_ptr<HeldTemporary> held;
    if (!c.held.empty()) held = std::make_unique<HeldTemporary>(folder.PathOf("Got/" + c.held));
    gTempsBeforePlacing.clear();
    ASSERT_TRUE(StartFile(server.Url("/long.txt"), "Got/" + c.name));
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(SystemVariable(48), 1);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{});
    EXPECT_EQ(folder.ReadFile("Got/" + c.name), "long answer");
    std::vector<std::string> expected = {c.temp};
    if (!c.held.empty()) expected.push_back(c.held);
    std::sort(expected.begin(), expected.end());
    std::sort(gTempsBeforePlacing.begin(), gTempsBeforePlacing.end());
    EXPECT_EQ(gTempsBeforePlacing, expected) << "the temporary files while the answer waits";
    held.reset();
    std::filesystem::remove_all(folder.PathOf("Got"));
  }
  gDownloadBeforePlacing = nullptr;
}

// Temporary files that killed copies left go with the next download of the target, whatever their number;
// one that another copy still writes stays.
TEST_F(DownloadTest, TemporaryFilesOfKilledCopiesGoWhateverTheirNumber) {
  for (const char* left : {"got.txt_tmp", "got.txt_tmp3", "got.txt_tmp9"}) folder.WriteFile(left, "left");
  HeldTemporary written(folder.PathOf("got.txt_tmp5"));
  server.Route("/answer.txt", {.body = "answer"});
  ASSERT_TRUE(StartFile(server.Url("/answer.txt"), "got.txt"));
  ASSERT_TRUE(PollToEnd());
  EXPECT_EQ(folder.ReadFile("got.txt"), "answer");
  EXPECT_EQ(TempFiles(), std::vector<std::string>{"got.txt_tmp5"});
}

TEST_F(DownloadTest, FailedRequestsEndSilentlyAndKeepTheOldFile) {
  server.Route("/missing", {.status = 404, .body = "gone"});
  server.Route("/broken", {.status = 500, .body = "oops"});
  const int closedPort = [] {
    LocalHttpServer closed;
    return closed.Port();
  }();
  struct Case {
    std::string url;
    int32_t status;
  };
  const Case cases[] = {
      {server.Url("/missing"), 404},
      {server.Url("/broken"), 500},
      {"http://localhost:" + std::to_string(closedPort) + "/x.txt", -1},
      {"file://" + folder.PathOf("source.txt"), -1},
  };
  folder.WriteFile("source.txt", "local");
  folder.WriteFile("keep.txt", "old");
  for (const Case& c : cases) {
    ASSERT_TRUE(StartFile(c.url, "keep.txt")) << c.url;
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(SystemVariable(48), -1) << c.url;
    EXPECT_EQ(SystemVariable(51), c.status) << c.url;
    EXPECT_EQ(busyFlag, 0) << c.url;
    EXPECT_EQ(folder.ReadFile("keep.txt"), "old") << c.url;
  }
  EXPECT_TRUE(errors.Lines().empty()) << "these failures are not reported";
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(DownloadTest, CutCappedAndStalledBodiesAreReportedAndKeepTheOldFile) {
  const std::string body(200000, 'b');
  server.Route("/cut.bin", {.body = body, .closeAfter = 50000});
  server.Route("/endless.bin", {.body = body, .repeat = 0});
  server.Route("/stall.bin", {.body = body, .stallAfter = 1000});
  gNetDownload.limits.fileBytes = 1000000;
  gNetDownload.limits.stallSeconds = 1;
  for (const char* name : {"cut.bin", "endless.bin", "stall.bin"}) {
    folder.WriteFile(name, "old");
    ASSERT_TRUE(StartFile(server.Url("/" + std::string(name)), name)) << name;
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(SystemVariable(48), -1) << name;
    EXPECT_EQ(folder.ReadFile(name), "old") << name;
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"ファイル " + std::string(name) +
                                                     " のダウンロードが途中中断されてしまいました |  | "})
        << name;
  }
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(DownloadTest, AServerThatNeverAnswersFailsWithoutAReport) {
  server.Route("/silent.txt", {.silent = true});
  gNetDownload.limits.stallSeconds = 1;
  ASSERT_TRUE(StartFile(server.Url("/silent.txt"), "silent.txt"));
  ASSERT_TRUE(PollToEnd());
  EXPECT_EQ(SystemVariable(48), -1);
  EXPECT_EQ(SystemVariable(51), -1) << "no status was received";
  EXPECT_EQ(busyFlag, 0) << "a waiting event goes on";
  EXPECT_TRUE(TakeLines().empty());
  EXPECT_FALSE(folder.Exists("silent.txt"));
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(DownloadTest, RedirectsAreFollowedAndTheLastStatusCounts) {
  server.Route("/moved", {.status = 301, .location = "/found"});
  server.Route("/found", {.status = 302, .location = server.Url("/file.txt")});
  server.Route("/file.txt", {.body = "final"});
  server.Route("/loop", {.status = 302, .location = "/loop"});
  ASSERT_TRUE(StartFile(server.Url("/moved"), "a.txt"));
  ASSERT_TRUE(PollToEnd());
  EXPECT_EQ(folder.ReadFile("a.txt"), "final");
  EXPECT_EQ(SystemVariable(51), 200);
  ASSERT_TRUE(StartFile(server.Url("/loop"), "b.txt"));
  ASSERT_TRUE(PollToEnd());
  EXPECT_EQ(SystemVariable(48), -1) << "at most 10 redirects";
  EXPECT_EQ(SystemVariable(51), 302);
  EXPECT_FALSE(folder.Exists("b.txt"));
  EXPECT_EQ(server.Requests().size(), 3u + 11u);
}

TEST_F(DownloadTest, ATargetThatCannotBeReplacedIsReported) {
  folder.MakeFolder("taken.txt/inside");
  server.Route("/taken.txt", {.body = "new"});
  ASSERT_TRUE(StartFile(server.Url("/taken.txt"), "taken.txt"));
  ASSERT_TRUE(PollToEnd());
  EXPECT_EQ(SystemVariable(48), -1);
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"[ダウンロード] ファイルがダウンロードできませんでした。以下のファイルが読み取り専用になっていないかご確認下さい。 | taken.txt | "});
  EXPECT_TRUE(TempFiles().empty());
}

// A worker the system refuses ends its request at once as failed, without a report; the requests after it
// run.
TEST_F(DownloadTest, ARefusedWorkerFailsItsRequestSilently) {
  server.Route("/a.txt", {.body = "abc"});
  for (const RefusalRow& row : kRefusalRows) {
    SCOPED_TRACE(row.what);
    {
      ThreadStartRefusal refusal(row.allowed);
      for (int run = 0; run < row.allowed; ++run) {  // the allowed starts go to earlier requests
        ASSERT_TRUE(StartFile(server.Url("/a.txt"), "a.txt"));
        ASSERT_TRUE(PollToEnd());
      }
      EXPECT_TRUE(StartFile(server.Url("/a.txt"), "b.txt"));
      EXPECT_EQ(refusal.Refused(), 1);
    }
    EXPECT_EQ(busyFlag, 0) << "the caller would wait for a request that never runs";
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(SystemVariable(48), -1);
    EXPECT_FALSE(folder.Exists("b.txt"));
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(TakeLines().empty());
    ASSERT_TRUE(StartFile(server.Url("/a.txt"), "c.txt"));
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(folder.ReadFile("c.txt"), "abc") << "the next request";
  }
}

// The target's folder swapped for a link to a folder outside while the answer arrives: the temporary file is
// removed from the folder the download began in, held since then, never through the link (where a file of
// the same name lies outside).
TEST_F(DownloadTest, ATargetFolderSwappedForALinkMidwaySendsNothingOutside) {
  TempGameFolder outside;
  outside.WriteFile("page.txt_tmp", "outside's own");
  server.Route("/slow/page.txt", {.body = std::string(5000, 's'), .stallAfter = 100});
  gNetDownload.limits.stallSeconds = 1;
  ASSERT_TRUE(StartFile(server.Url("/slow/page.txt"), "Got/page.txt"));
  PollUntilReceived(100);
  ASSERT_TRUE(folder.Exists("Got/page.txt_tmp"));
  std::filesystem::rename(folder.PathOf("Got"), folder.PathOf("Got.real"));
  std::filesystem::create_symlink(outside.Path(), folder.PathOf("Got"));
  ASSERT_TRUE(PollToEnd());
  TakeLines();
  EXPECT_EQ(outside.ReadFile("page.txt_tmp"), "outside's own") << "a file outside was removed";
  EXPECT_FALSE(folder.Exists("Got.real/page.txt_tmp")) << "the download's own temporary file is removed";
}

// A "<name>_tmp" put there before the download (another program holding it open) is not written through:
// the download makes its temporary file anew, so the planted file keeps its bytes.
TEST_F(DownloadTest, APlantedTemporaryFileIsNotWrittenThrough) {
  folder.WriteFile("got.txt_tmp", "planted");
  const int planted = open(folder.PathOf("got.txt_tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(planted, 0);
  server.Route("/answer.txt", {.body = "answer"});
  ASSERT_TRUE(StartFile(server.Url("/answer.txt"), "got.txt"));
  ASSERT_TRUE(PollToEnd());
  EXPECT_EQ(folder.ReadFile("got.txt"), "answer");
  char bytes[16] = {};
  const ssize_t n = pread(planted, bytes, sizeof bytes, 0);
  close(planted);
  EXPECT_EQ(std::string(bytes, size_t(std::max<ssize_t>(n, 0))), "planted") << "the planted file was written";
}

// Another copy of the game in the same folder, downloading the same target: a request of its own on a
// thread of its own, started while this copy's whole answer waits to be put in place.
std::shared_ptr<DownloadRequest> gOtherCopy;
std::thread gOtherThread;
bool gOtherCopyEndsFirst = false;

void StartTheOtherCopy(DownloadRequest& request) {
  if (&request == gOtherCopy.get()) return;  // the other copy's own placing
  gOtherThread = std::thread([request = gOtherCopy] { request->Run(); });
  // Until it has ended, or has written the first 20 bytes of its answer into its temporary file (a cap of a
  // minute, however loaded the machine).
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!gOtherCopy->finished && (gOtherCopyEndsFirst || gOtherCopy->received < 20) &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Two copies download one target at once: each puts its own answer in place whole or fails, and never takes
// the other's temporary file (the other copy's then gets "_tmp1"). The copy that stops after 20 of its 73
// bytes fails and leaves this copy's file whole; the one that ends first is replaced whole by the later one.
TEST_F(DownloadTest, TwoCopiesDownloadingOneTargetPlaceEachAnswerWholeOrNot) {
  const std::string ours(73, 'A'), theirs(73, 'B');
  const struct {
    const char* name;
    int64_t theirStall;
    int32_t theirResult;
  } cases[] = {
      {"the other copy stops midway", 20, -1},
      {"the other copy ends first", -1, 1},
  };
  server.Route("/ours.txt", {.body = ours});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.Route("/theirs.txt", {.body = theirs, .stallAfter = c.theirStall});
    gOtherCopy = std::make_shared<DownloadRequest>();
    gOtherCopy->url = server.Url("/theirs.txt");
    gOtherCopy->gameFolder = folder.Path();
    gOtherCopy->finalTarget = gOtherCopy->tempBase = "Got/page.txt";
    gOtherCopy->proxy = "NO";
    gOtherCopy->loopback = true;
    gOtherCopy->startTimeMs = platform::GetNowMs();
    gOtherCopy->limits.stallSeconds = 1;
    gOtherCopyEndsFirst = c.theirResult == 1;
    gDownloadBeforePlacing = &StartTheOtherCopy;
    ASSERT_TRUE(StartFile(server.Url("/ours.txt"), "Got/page.txt"));
    const bool ended = PollToEnd();
    gDownloadBeforePlacing = nullptr;
    if (gOtherThread.joinable()) gOtherThread.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(SystemVariable(48), 1) << "this copy's download";
    EXPECT_EQ(gOtherCopy->result, c.theirResult) << "the other copy's download";
    EXPECT_EQ(folder.ReadFile("Got/page.txt"), ours) << "the file is not this copy's whole answer";
    EXPECT_TRUE(TempFiles().empty()) << "a temporary file was left";
    TakeLines();
    gOtherCopy.reset();
  }
}

}  // namespace
}  // namespace test
