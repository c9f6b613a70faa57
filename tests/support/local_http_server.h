#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the download tests and benchmarks: scripted answers by path,
// every request recorded. Each connection is served on a thread of its own and closed after one answer.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test {

// The answer for one path.
struct HttpRoute {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // sent after the status line as given
  std::string body;
  uint64_t repeat = 1;          // the body is sent this many times (0: without end, until the client leaves)
  bool sendLength = true;       // "Content-Length:" of the whole body (repeat x size; not for an endless one)
  std::string lengthText;       // when not empty, sent as the "Content-Length:" value instead
  size_t chunkSize = 0;         // 0: the body in pieces of 64 KB without pauses
  int chunkPauseMs = 0;         // pause after each chunk
  int64_t closeAfter = -1;      // >= 0: the connection is closed after this many body bytes
  int64_t stallAfter = -1;      // >= 0: after this many body bytes nothing more is sent until the client leaves
  std::string location;         // a "Location:" header (for redirects)
  bool silent = false;          // no answer at all: the connection is held until the client leaves
};

// The status line and headers that the server sends for `route`, ending with the empty line.
std::string HttpAnswerHead(const HttpRoute& route);

// One request as received.
struct HttpRequestRecord {
  std::string method;
  std::string target;                          // path and query as sent
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

class LocalHttpServer {
 public:
  // Listens on 127.0.0.1 at a free port and serves until Stop.
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // Closes the listening socket, ends every connection and joins the threads.
  void Stop();

  int Port() const { return port_; }
  // "http://localhost:PORT" + path, and the same with 127.0.0.1 (which the download paces).
  std::string Url(const std::string& path) const;
  std::string NumericUrl(const std::string& path) const;

  // Routes are matched by path without the query; an unknown path answers 404.
  void Route(const std::string& path, HttpRoute route);
  std::vector<HttpRequestRecord> Requests() const;

 private:
  void AcceptLoop();
  void Serve(int socket);
  bool SendAll(int socket, const char* data, size_t size);
  void SendBody(int socket, const HttpRoute& route);
  bool WaitWhileOpen(int socket, int ms);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, HttpRoute> routes_;
  std::vector<HttpRequestRecord> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace test
