/*
 * Serves scripted HTTP answers from real sockets. One thread accepts clients and starts a thread
 * per connection, which reads the request, records it, looks up its route and sends the head and
 * then the body. The mutex guards the routes, the records and the list of connection threads, and
 * is not held during socket traffic. Blocking waits go through short polls, so that each loop soon
 * sees stopping_ and Stop can join the threads.
 */
#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace test {
namespace {

constexpr size_t kDefaultChunk = 64 * 1024;
// Upper bound on one wait in poll, and so on how late a waiting loop notices stopping_.
constexpr int kPollMs = 20;

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t\r");
  return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// The request head and the body its Content-Length announces; false when the client left first.
bool ReadRequest(int socket, const std::atomic<bool>& stopping, HttpRequestRecord& record) {
  std::string data;
  size_t headEnd = std::string::npos;
  size_t bodyLength = 0;
  char buffer[8192];
  while (!stopping) {
    // The 4 is the blank line's "\r\n\r\n": with the head ending at 100 and a Content-Length of 5,
    // reading stops once 109 bytes are there.
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + bodyLength) break;
    pollfd p{socket, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    ssize_t n = recv(socket, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    data.append(buffer, size_t(n));
    // Searches all the data so far, so an end of head split over two reads is still found; the
    // head is parsed just once.
    if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
      size_t lineEnd = data.find("\r\n");
      std::string requestLine = data.substr(0, lineEnd);
      size_t space1 = requestLine.find(' '), space2 = requestLine.rfind(' ');
      record.method = requestLine.substr(0, space1);
      record.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
      for (size_t pos = lineEnd + 2; pos < headEnd;) {
        size_t next = data.find("\r\n", pos);
        std::string line = data.substr(pos, next - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos) record.headers[Lower(line.substr(0, colon))] = Trim(line.substr(colon + 1));
        pos = next + 2;
      }
      auto length = record.headers.find("content-length");
      if (length != record.headers.end()) bodyLength = size_t(std::stoull(length->second));
    }
  }
  // A stop before the head is complete yields no request; a stop during the body keeps the part
  // that arrived.
  if (headEnd == std::string::npos) return false;
  record.body = data.substr(headEnd + 4, bodyLength);
  return true;
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("socket failed");
  int one = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    // The destructor does not run when the constructor throws, so the socket is closed here.
    close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // Started last, since the loop uses the listening socket at once.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() { Stop(); }

void LocalHttpServer::Stop() {
  // Only the first call does the work, so the destructor may follow an explicit Stop.
  if (stopping_.exchange(true)) return;
  // Joined before the socket is closed and the list is taken: after this nobody polls the listener
  // or adds a connection.
  if (acceptor_.joinable()) acceptor_.join();
  close(listener_);
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Moved out under the lock but joined without it, because a thread in Serve may still need the
    // mutex to find its route.
    connections.swap(connections_);
  }
  for (std::thread& t : connections) t.join();
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://localhost:" + std::to_string(port_) + path;
}

std::string LocalHttpServer::NumericUrl(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::Route(const std::string& path, HttpRoute route) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(route);
}

std::vector<HttpRequestRecord> LocalHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LocalHttpServer::AcceptLoop() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    int client = accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, client] {
      Serve(client);
      close(client);
    });
  }
}

void LocalHttpServer::Serve(int socket) {
  HttpRequestRecord record;
  if (!ReadRequest(socket, stopping_, record)) return;
  HttpRoute route;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before anything is sent, so a client that has its answer finds its request in
    // Requests(); unknown paths and silent routes are recorded too.
    requests_.push_back(record);
    auto found = routes_.find(record.target.substr(0, record.target.find('?')));
    if (found == routes_.end()) {
      route.status = 404;
      route.body = "not found";
    } else {
      // A copy, so that Route can replace the entry while this answer is still being sent without
      // the lock.
      route = found->second;
    }
  }
  if (route.silent) {
    WaitWhileOpen(socket, -1);
    return;
  }
  const std::string head = HttpAnswerHead(route);
  if (!SendAll(socket, head.data(), head.size())) return;
  // A HEAD request gets the same head, Content-Length included, but no body.
  if (record.method != "HEAD") SendBody(socket, route);
}

std::string HttpAnswerHead(const HttpRoute& route) {
  std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) + "\r\n";
  head += "Connection: close\r\n";
  // lengthText wins even when sendLength is false, so a route can announce a length its body does
  // not have. Otherwise a body of 10 bytes with repeat 3 announces 30, and an endless one
  // announces nothing: its end shows only by the connection closing.
  if (!route.lengthText.empty()) {
    head += "Content-Length: " + route.lengthText + "\r\n";
  } else if (route.sendLength && route.repeat > 0) {
    head += "Content-Length: " + std::to_string(route.body.size() * route.repeat) + "\r\n";
  }
  if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
  for (const auto& [name, value] : route.headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  return head;
}

bool LocalHttpServer::SendAll(int socket, const char* data, size_t size) {
  while (size > 0) {
    if (stopping_) return false;
    pollfd p{socket, POLLOUT, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    if (p.revents & (POLLERR | POLLHUP)) return false;
    // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE and
    // by default end the whole process. send may take only part of the data; the loop goes on with
    // the rest.
    ssize_t n = send(socket, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

void LocalHttpServer::SendBody(int socket, const HttpRoute& route) {
  // With repeat 0 an empty body would loop forever without sending a byte.
  if (route.body.empty()) return;
  const size_t chunk = route.chunkSize > 0 ? route.chunkSize : kDefaultChunk;
  int64_t sent = 0;
  for (uint64_t pass = 0; route.repeat == 0 || pass < route.repeat; ++pass) {
    for (size_t offset = 0; offset < route.body.size();) {
      size_t size = std::min(chunk, route.body.size() - offset);
      for (int64_t limit : {route.closeAfter, route.stallAfter}) {
        // Shortens the piece to end exactly at the limit: with closeAfter 100 and chunks of 64,
        // the pieces are 64 and 36. A limit of 0 makes the size 0, and the checks below then act
        // before any body byte is sent.
        if (limit >= 0) size = size_t(std::min<int64_t>(int64_t(size), std::max<int64_t>(limit - sent, 0)));
      }
      if (size > 0 && !SendAll(socket, route.body.data() + offset, size)) return;
      offset += size;
      sent += int64_t(size);
      // Tested before the stall, so closing wins when both limits are equal.
      if (route.closeAfter >= 0 && sent >= route.closeAfter) return;
      if (route.stallAfter >= 0 && sent >= route.stallAfter) {
        WaitWhileOpen(socket, -1);
        return;
      }
      if (route.chunkPauseMs > 0 && !WaitWhileOpen(socket, route.chunkPauseMs)) return;
    }
  }
}

// Waits `ms` milliseconds (-1: until the client leaves or the server stops); false when the client left.
bool LocalHttpServer::WaitWhileOpen(int socket, int ms) {
  // For -1 this end is never looked at; only the client leaving or the server stopping ends that
  // wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!stopping_) {
    if (ms >= 0 && std::chrono::steady_clock::now() >= end) return true;
    pollfd p{socket, POLLIN, 0};
    if (poll(&p, 1, kPollMs) > 0) {
      char byte;
      // A readable socket means either more bytes, which are dropped one at a time, or a closed
      // connection, for which recv returns 0.
      if (recv(socket, &byte, 1, MSG_DONTWAIT) <= 0) return false;
    }
  }
  // Stopping also answers false, so SendBody gives up instead of sending the next chunk.
  return false;
}

}  // namespace test
