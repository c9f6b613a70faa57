#pragma once
// The one place where the program starts a thread of its own. The system may refuse a new thread (a limit
// on threads or processes); every caller then does the work another way, so a refusal never ends the run.

#include <functional>
#include <thread>

namespace platform {

// Starts `work` on a new thread held by `thread`, which must hold none. True when it runs; false when the
// system refused the thread, and `thread` stays empty. Never throws for a refusal.
bool StartThread(std::thread& thread, std::function<void()> work);

// Tests: the next `allowed` starts run and every later one is refused as the system refuses it; -1 lets
// every start run again. The count of refusals since the last call is kept for the test to check.
void SetThreadStartAllowance(int allowed);
int RefusedThreadStarts();

}  // namespace platform
