#pragma once
// How many threads a large read is split over: what is asked, never more than the machine's cores.

#include <algorithm>
#include <thread>

// The threads the file and data readers use for one large body at most.
constexpr unsigned FEW_WORKER_THREADS = 4;

inline unsigned WorkerThreads(unsigned wanted = FEW_WORKER_THREADS) {
  return std::min(std::max(1u, std::thread::hardware_concurrency()), wanted);
}
