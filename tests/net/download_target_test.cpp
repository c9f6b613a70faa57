// The download's target: a request cancelled before its worker began leaves the game folder as it was, and
// only the file a request wrote is put in place.

#include <filesystem>
#include <string>

#include "authoring/write_file.h"
#include "net/download_fixture.h"
#include "net/download_request.h"

namespace test {
namespace {

TEST_F(DownloadTest, ADownloadCancelledAtItsStartCreatesNoFolder) {
  server.Route("/f.bin", {.body = "f"});
  DownloadRequest request;
  request.url = server.Url("/f.bin");
  request.gameFolder = folder.Path();
  request.finalTarget = "new/sub/f.bin";
  request.tempBase = "new/sub/f.bin";
  request.loopback = true;
  ASSERT_TRUE(request.Cancel()) << "nothing was in place to keep";
  request.Run();  // the worker's whole run, here
  EXPECT_TRUE(request.finished);
  EXPECT_FALSE(folder.Exists("new")) << "the cancelled request made the target's folders";
  EXPECT_TRUE(TempFiles().empty());
}

std::string gGameFolder;

// Another program moves the temporary file away and puts a file of its own at its name.
void TakeTheTemporaryName(DownloadRequest&) {
  std::filesystem::rename(gGameFolder + "Got/page.txt_tmp", gGameFolder + "Got/moved.txt");
  WriteWholeFile(gGameFolder + "Got/page.txt_tmp", "foreign");
}

// The temporary file's name leads to another file when the answer is to be put in place: that file is
// neither moved over the target nor removed, and the download fails (the old target stays).
TEST_F(DownloadTest, OnlyTheFileTheRequestWroteIsPutInPlace) {
  server.Route("/page.txt", {.body = "answer"});
  folder.WriteFile("Got/page.txt", "old");
  gGameFolder = folder.Path();
  gDownloadBeforePlacing = &TakeTheTemporaryName;
  ASSERT_TRUE(StartFile(server.Url("/page.txt"), "Got/page.txt"));
  const bool ended = PollToEnd();
  gDownloadBeforePlacing = nullptr;
  ASSERT_TRUE(ended);
  EXPECT_EQ(SystemVariable(48), -1) << "a file the request did not write was reported as its download";
  EXPECT_EQ(folder.ReadFile("Got/page.txt"), "old");
  EXPECT_EQ(folder.ReadFile("Got/page.txt_tmp"), "foreign") << "another program's file was moved or removed";
  EXPECT_EQ(folder.ReadFile("Got/moved.txt"), "answer");
  TakeLines();
}

}  // namespace
}  // namespace test
