/*
 * Runs a read on the calling thread while a second thread polls a flag and, past the deadline,
 * unblocks the read through the FIFO.
 */
#include "support/returns_promptly.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace test {

bool ReturnsPromptly(const std::string& fifo, const std::function<void()>& read) {
  std::atomic<bool> done{false}, hung{false};
  std::thread watchdog([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done) {
      if (std::chrono::steady_clock::now() >= deadline) {
        hung = true;
        // O_RDWR makes this one descriptor reader and writer at once, so an open waiting for the
        // other end can return; closing it then gives a waiting read end of file once no other
        // writer remains.
        const int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  read();
  done = true;
  watchdog.join();
  return !hung;
}

}  // namespace test
