#pragma once
// The test program's allocations, watched and refused: only a test program linked with
// zere_test_allocation_limit (which replaces the global operator new, and malloc with its family) can use
// this. Under AddressSanitizer, whose allocator the libraries' malloc must reach, only operator new is
// refused: malloc and its family allocate as usual there.

#include <cstddef>

namespace test {

// Allocations refused for a scope, as the system refuses them under a memory limit: while it lives, every
// single allocation above `bytes` throws std::bad_alloc.
class AllocationLimit {
 public:
  explicit AllocationLimit(size_t bytes);
  ~AllocationLimit();
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;

  size_t Refused() const;  // allocations refused since the scope began
};

// Every allocation of a thread other than the one that made the scope throws std::bad_alloc (the
// non-throwing form answers null) until the scope ends: a system short of memory refusing a worker's.
class WorkerAllocationRefusal {
 public:
  WorkerAllocationRefusal();
  ~WorkerAllocationRefusal();
  WorkerAllocationRefusal(const WorkerAllocationRefusal&) = delete;
  WorkerAllocationRefusal& operator=(const WorkerAllocationRefusal&) = delete;
};

// The threads a refusal reaches, and the calls: every allocation, only those of malloc's family (the
// libraries' own, with operator new allocating as usual), or only operator new (the project's own, for work
// that runs a library which crashes on a refused malloc).
enum class RefusedThreads { kThisThread, kEveryThread };
enum class RefusedCalls { kEvery, kMallocOnly, kNewOnly };

// False under AddressSanitizer, where malloc and its family are never refused.
bool RefusesMalloc();

// Memory that stays refused: while the scope lives, every allocation of the thread that made it (or of
// every thread) is refused after the first `allowed` ones: operator new throws std::bad_alloc (the
// non-throwing form answers null), malloc, calloc, realloc and the aligned allocations answer null with
// ENOMEM, as the libraries meet a system out of memory. Other threads allocate as usual with kThisThread.
class RefuseFromNowOn {
 public:
  explicit RefuseFromNowOn(size_t allowed = 0, RefusedThreads threads = RefusedThreads::kThisThread,
                           RefusedCalls calls = RefusedCalls::kEvery);
  ~RefuseFromNowOn();
  RefuseFromNowOn(const RefuseFromNowOn&) = delete;
  RefuseFromNowOn& operator=(const RefuseFromNowOn&) = delete;

  size_t Refused() const;  // allocations refused since the scope began
};

// The largest single allocation and all allocations added up, since the last reset (for the sweeps that
// bound what damaged input makes a reader allocate).
void ResetAllocationTally();
size_t LargestAllocation();
size_t AllocatedBytes();

}  // namespace test
