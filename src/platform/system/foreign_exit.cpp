#include "platform/system/foreign_exit.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace platform {
namespace {

thread_local bool tMainThread = false;

// Runs first among the exit handlers made before it was registered (they run in reverse order).
void EndAtOnceOffTheMainThread(int status, void*) {
  if (tMainThread) return;
  std::fflush(nullptr);
  _exit(status);
}

}  // namespace

void EndOtherThreadsExitsAtOnce() {
  tMainThread = true;
  static const bool registered = on_exit(&EndAtOnceOffTheMainThread, nullptr) == 0;
  (void)registered;
}

}  // namespace platform
