/*
 * Limits thread starts through a process-wide allowance that the guard sets and lifts, and bounds
 * the time of a piece of work with a watchdog thread.
 */
#include "support/thread_refusal.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/system/thread_start.h"

namespace test {

ThreadStartRefusal::ThreadStartRefusal(int allowed) { platform::SetThreadStartAllowance(allowed); }
ThreadStartRefusal::~ThreadStartRefusal() { platform::SetThreadStartAllowance(-1); }
int ThreadStartRefusal::Refused() const { return platform::RefusedThreadStarts(); }

void EndsWithin(int seconds, const char* what, const std::function<void()>& work) {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!ended.wait_for(lock, std::chrono::seconds(seconds), [&] { return done; })) {
      std::fprintf(stderr, "FAILED: %s did not end within %d s\n", what, seconds);
      // The work may still be blocked on the calling thread, so the program ends here without
      // running destructors or exit handlers.
      std::_Exit(1);
    }
  });
  work();
  {
    // Setting the flag under the mutex keeps the notification from falling between the watchdog's
    // check and its wait.
    std::lock_guard lock(mutex);
    done = true;
  }
  ended.notify_all();
  watchdog.join();
}

}  // namespace test
