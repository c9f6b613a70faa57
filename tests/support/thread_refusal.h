#pragma once
// Thread starts refused for a scope, as the system refuses them under a limit on threads or processes, and
// a guard that turns a hang into a failure.

#include <functional>

namespace test {

// The first `allowed` thread starts run; every later one is refused. All run again after the scope.
class ThreadStartRefusal {
 public:
  explicit ThreadStartRefusal(int allowed);
  ~ThreadStartRefusal();
  ThreadStartRefusal(const ThreadStartRefusal&) = delete;
  ThreadStartRefusal& operator=(const ThreadStartRefusal&) = delete;

  int Refused() const;  // starts refused so far
};

// The rows the thread-start tests share: none of the threads started, and a later one refused.
struct RefusalRow {
  const char* what;
  int allowed;
};
constexpr RefusalRow kRefusalRows[] = {{"no worker started", 0}, {"a later worker refused", 1}};

// Runs `work` on the calling thread; when it has not returned within `seconds`, the test program says
// `what` hung on standard error and ends with status 1, so a hang fails instead of holding the run.
void EndsWithin(int seconds, const char* what, const std::function<void()>& work);

}  // namespace test
