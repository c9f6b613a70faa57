#include "platform/system/foreign_exit.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace platform {
namespace {

// The main thread's id is the process's.
bool OnMainThread() { return gettid() == getpid(); }

// An exit handler of the program: `handler` is the handler to run on the main thread, or null.
void RunOnMainThread(int status, void* handler) {
  if (!OnMainThread()) {
    std::fflush(nullptr);
    _exit(status);
  }
  if (handler) reinterpret_cast<void (*)()>(handler)();
}

}  // namespace

void EndOtherThreadsExitsAtOnce() {
  static const bool registered = on_exit(&RunOnMainThread, nullptr) == 0;
  (void)registered;
}

bool AddExitHandler(void (*handler)()) {
  return on_exit(&RunOnMainThread, reinterpret_cast<void*>(handler)) == 0;
}

}  // namespace platform
