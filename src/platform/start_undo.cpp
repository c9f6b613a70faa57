#include "platform/start_undo.h"

#include <signal.h>
#include <time.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<void (*)()> gUndo{nullptr};
std::atomic<int> gChangesUnderWay{0};
std::atomic<bool> gUndoing{false};
static_assert(std::atomic<void (*)()>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "read in a signal handler");

constexpr int kWaitSteps = 500;  // of 10 ms: a file write that takes longer is left as it stands
constexpr struct timespec kStep = {0, 10 * 1000 * 1000};

sigset_t QuitSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

void SetStartUndo(void (*undo)()) { gUndo.store(undo); }

DeferredQuitSignals::DeferredQuitSignals() {
  const sigset_t set = QuitSignals();
  sigset_t before;
  // Held here only when not held already (an outer one opens them).
  held_ = pthread_sigmask(SIG_BLOCK, &set, &before) == 0 && !sigismember(&before, SIGINT);
  gChangesUnderWay.fetch_add(1);
  if (!gUndoing.load()) return;
  // A handler on another thread is putting things back and ends the process: no change begins now.
  gChangesUnderWay.fetch_sub(1);
  for (;;) nanosleep(&kStep, nullptr);
}

// A signal that came meanwhile is handled as the mask opens, after the change.
DeferredQuitSignals::~DeferredQuitSignals() {
  gChangesUnderWay.fetch_sub(1);
  const sigset_t set = QuitSignals();
  if (held_) pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void internal::RunStartUndo() {
  void (*undo)() = gUndo.load();
  if (undo == nullptr) return;
  // This thread makes no change (it holds the signals while it does): any under way is another thread's.
  gUndoing.store(true);
  for (int i = 0; i < kWaitSteps && gChangesUnderWay.load() > 0; ++i) nanosleep(&kStep, nullptr);
  if (gChangesUnderWay.load() == 0) undo();
}

}  // namespace platform
