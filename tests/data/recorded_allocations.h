#pragma once
// The data test program's own operator new: it records the allocations the loaders make, and refuses the
// allocations of worker threads for a scope, as a system short of memory refuses them.

#include <atomic>
#include <cstddef>
#include <thread>

namespace test {

extern std::atomic<size_t> gLargestAllocation;  // the largest single allocation since the last reset
extern std::atomic<size_t> gAllocatedBytes;     // every allocation since the last reset, added up

// Every allocation of a thread other than the one that made the scope throws std::bad_alloc (the
// non-throwing form answers null) until the scope ends.
class WorkerAllocationRefusal {
 public:
  WorkerAllocationRefusal();
  ~WorkerAllocationRefusal();
  WorkerAllocationRefusal(const WorkerAllocationRefusal&) = delete;
  WorkerAllocationRefusal& operator=(const WorkerAllocationRefusal&) = delete;
};

}  // namespace test
