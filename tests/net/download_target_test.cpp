// The download's target: a request cancelled before its worker began leaves the game folder as it was.

#include <string>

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

}  // namespace
}  // namespace test
