#pragma once
// The quit flag that SIGINT or SIGTERM sets, raised by a test as the runtime's handler would and cleared when
// the scope ends, so that the tests after it start without it (the runtime never clears it).

#include <csignal>

#include "platform/quit_signal.h"

namespace test {

class QuitSignalScope {
 public:
  QuitSignalScope() = default;
  ~QuitSignalScope() { platform::internal::gQuitSignal = 0; }
  QuitSignalScope(const QuitSignalScope&) = delete;
  QuitSignalScope& operator=(const QuitSignalScope&) = delete;

  static void Raise() { platform::internal::gQuitSignal = SIGTERM; }
};

}  // namespace test
