#include "platform/frame_time_guard.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/never_destroyed.h"
#include "platform/system/thread_start.h"

namespace platform {

std::atomic<bool> internal::gFrameTimeUp{false};

namespace {

using Clock = std::chrono::steady_clock;

struct Guard {
  std::mutex mutex;
  std::condition_variable wake;
  Clock::time_point start;     // the frame's start, moved on by the time of each wait for the player
  Clock::time_point waitStart;  // the start of the outermost wait in progress
  int waits = 0;                // waits for the player in progress
  bool up = false;              // the flag is raised for this frame
  Clock::duration limit = std::chrono::milliseconds(kFrameTimeLimitMs);
  bool watching = false;        // the watchdog runs
  std::thread watchdog;         // never joined: it waits as long as the process runs
};

Guard& TheGuard() {
  static NeverDestroyed<Guard> guard;
  return guard.Get();
}

// The watchdog: sleeps until the running frame's time is up and raises the flag then; while the flag is
// up or the main thread waits for the player, it sleeps until woken.
void Watch() {
  Guard& g = TheGuard();
  std::unique_lock<std::mutex> lock(g.mutex);
  for (;;) {
    if (g.up || g.waits > 0) {
      g.wake.wait(lock);
      continue;
    }
    const Clock::time_point deadline = g.start + g.limit;
    if (Clock::now() < deadline) {
      g.wake.wait_until(lock, deadline);  // a new frame moves the deadline: looked at again on waking
      continue;
    }
    g.up = true;
    internal::gFrameTimeUp.store(true, std::memory_order_relaxed);
  }
}

}  // namespace

void StartFrameTime() {
  Guard& g = TheGuard();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.start = Clock::now();
  if (!g.watching) g.watching = StartThread(g.watchdog, Watch);
  if (!g.up) return;  // the watchdog wakes at the old deadline and sleeps on to the new one
  g.up = false;
  internal::gFrameTimeUp.store(false, std::memory_order_relaxed);
  g.wake.notify_one();
}

int64_t FrameTimeSpentMs() {
  Guard& g = TheGuard();
  std::lock_guard<std::mutex> lock(g.mutex);
  const Clock::time_point now = g.waits > 0 ? g.waitStart : Clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - g.start).count();
}

PlayerWaitScope::PlayerWaitScope() {
  Guard& g = TheGuard();
  std::lock_guard<std::mutex> lock(g.mutex);
  if (g.waits++ == 0) g.waitStart = Clock::now();
}

PlayerWaitScope::~PlayerWaitScope() {
  Guard& g = TheGuard();
  std::lock_guard<std::mutex> lock(g.mutex);
  if (--g.waits > 0) return;
  g.start += Clock::now() - g.waitStart;
  g.wake.notify_one();
}

void SetFrameTimeLimitForTests(int64_t ms) {
  Guard& g = TheGuard();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.limit = std::chrono::milliseconds(ms > 0 ? ms : kFrameTimeLimitMs);
  g.wake.notify_one();
}

}  // namespace platform
