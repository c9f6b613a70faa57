#pragma once
// The one place where the program starts a thread of its own. The system may refuse a new thread (a limit
// on threads or processes); every caller then does the work another way, so a refusal never ends the run.

#include <functional>
#include <new>
#include <thread>

namespace platform {

// Starts `work` on a new thread held by `thread`, which must hold none. True when it runs; false when the
// system refused the thread or the memory to hand the work over, and `thread` stays empty. Never throws for
// a refusal: a caller that already started threads would otherwise leave them running as it unwinds.
template <class Work>
bool StartThread(std::thread& thread, Work&& work);

// StartThread with the work already wrapped.
bool StartThreadFunction(std::thread& thread, std::function<void()> work);

template <class Work>
bool StartThread(std::thread& thread, Work&& work) {
  try {
    return StartThreadFunction(thread, std::function<void()>(std::forward<Work>(work)));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Tests: the next `allowed` starts run and every later one is refused as the system refuses it; -1 lets
// every start run again. The count of refusals since the last call is kept for the test to check.
void SetThreadStartAllowance(int allowed);
int RefusedThreadStarts();

}  // namespace platform
