#pragma once
// The calling thread's CPU time: on a shared machine, time the thread spent preempted is not charged to it.

#include <cstdint>
#include <ctime>

inline int64_t ThreadCpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}
