// The named download proxy: a host name or address with an optional port (and a scheme where wanted) is
// used; any other form makes the download fail as one whose connection cannot be opened, and nothing is
// connected to.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/download_fixture.h"
#include "net/download_proxy.h"
#include "state/zere_ini_settings.h"
#include "variables/zere_variables.h"

namespace test {
namespace {

constexpr int32_t kStringVariable = 3000000;
constexpr char kUrl[] = "http://localhost/p.txt";  // sent to the proxy, which answers it

TEST(DownloadProxyForms, AHostOrAddressWithAnOptionalPortAndSchemeIsAProxy) {
  const char* accepted[] = {
      "localhost",          "localhost:8080",       "127.0.0.1",           "127.0.0.1:3128",
      "[::1]",              "[::1]:8080",           "proxy.example.com",   "proxy.example.com:8080/",
      "http://proxy:80",    "https://proxy:443",    "socks4://proxy:1080", "socks4a://proxy",
      "socks5://proxy",     "socks5h://proxy:1080", "SOCKS5H://proxy",
  };
  for (const char* proxy : accepted) EXPECT_TRUE(ProxyForCurl(proxy).has_value()) << proxy;
  const char* refused[] = {
      "socks5h://localhost/tmp/zere.sock",  // a path: a local socket
      "localhost/tmp/zere.sock",
      "proxy:8080/path",
      "user@proxy",
      "user:secret@proxy:8080",
      "proxy?q=1",
      "proxy:8080#part",
      "ftp://proxy",
      "file:///tmp/zere.sock",
      "::1",  // an IPv6 address without brackets
      "proxy:port",
      "proxy:99999",
      "http://",
      "pro xy",
  };
  for (const char* proxy : refused) EXPECT_FALSE(ProxyForCurl(proxy).has_value()) << proxy;
}

class DownloadProxyTest : public DownloadTest {
 protected:
  DownloadProxyTest() {
    gVariables.stringVariables.resize(10);
    server.Route(kUrl, {.body = "through the proxy"});
  }
  ~DownloadProxyTest() override {
    gProxy = "NO";
    gProxyPort.clear();
  }
};

// The local server stands for the proxy: a proxy is used when the request for the URL reaches it.
TEST_F(DownloadProxyTest, ANamedProxyOfTheAcceptedFormsCarriesTheDownload) {
  const std::string port = std::to_string(server.Port());
  const std::pair<std::string, std::string> cases[] = {
      {"127.0.0.1", port}, {"localhost", port}, {"http://127.0.0.1", port}, {"127.0.0.1:" + port + "/", ""}};
  for (const auto& [proxy, proxyPort] : cases) {
    gProxy = proxy, gProxyPort = proxyPort;
    const size_t before = server.Requests().size();
    ASSERT_TRUE(StartString(kUrl, kStringVariable));
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(gVariables.GetString(kStringVariable), "through the proxy") << proxy << " " << proxyPort;
    ASSERT_EQ(server.Requests().size(), before + 1) << proxy;
    EXPECT_EQ(server.Requests().back().target, kUrl);
    EXPECT_TRUE(TakeLines().empty());
    gVariables.SetString(kStringVariable, "");
  }
}

// A listening local socket that counts the connections made to it.
class LocalSocket {
 public:
  explicit LocalSocket(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    listening_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 listen(fd_, 4) == 0;
  }
  ~LocalSocket() {
    if (fd_ >= 0) close(fd_);
  }
  bool Listening() const { return listening_; }
  bool Connected() const {
    const int client = accept(fd_, nullptr, nullptr);
    if (client >= 0) close(client);
    return client >= 0;
  }

 private:
  int fd_;
  bool listening_ = false;
};

// A path (libcurl would connect to a local socket), user information or a query: nothing is connected to,
// and the download fails as one whose connection cannot be opened.
TEST_F(DownloadProxyTest, AProxyOfAnyOtherFormFailsTheDownloadWithoutConnecting) {
  const std::string port = std::to_string(server.Port());
  const std::string socketPath = folder.PathOf("proxy.sock");
  LocalSocket local(socketPath);
  ASSERT_TRUE(local.Listening());
  const std::pair<std::string, std::string> cases[] = {
      {"socks5h://localhost" + socketPath, ""},
      {"user:secret@127.0.0.1", port},
      {"127.0.0.1", port + "/other"},
      {"127.0.0.1", port + "?q=1"},
  };
  for (const auto& [proxy, proxyPort] : cases) {
    gProxy = proxy, gProxyPort = proxyPort;
    ASSERT_TRUE(StartString(kUrl, kStringVariable));
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(SystemVariable(48), -1) << proxy;
    EXPECT_EQ(gVariables.GetString(kStringVariable), "");
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"ファイル p.txt のダウンロードに失敗しました | " +
                                                    std::string(kUrl) + " | "})
        << proxy << " " << proxyPort;
  }
  EXPECT_TRUE(server.Requests().empty()) << server.Requests().front().target;
  EXPECT_FALSE(local.Connected()) << "the local socket was connected to";
}

}  // namespace
}  // namespace test
