/*
 * Passes scalar new to RecordedAllocation, which counts the size and calls malloc. While a
 * WorkerAllocationRefusal lives, it answers null on threads other than its maker's, before
 * counting anything. The matching deletes go to free.
 */
#include "recorded_allocations.h"

#include <cstdlib>
#include <new>

namespace test {

std::atomic<size_t> gLargestAllocation{0};
std::atomic<size_t> gAllocatedBytes{0};

namespace {

std::atomic<bool> gRefusing{false};
std::thread::id gAllowedThread;  // written before gRefusing is set

void* RecordedAllocation(size_t size) {
  if (gRefusing.load(std::memory_order_acquire) && std::this_thread::get_id() != gAllowedThread) return nullptr;
  gAllocatedBytes.fetch_add(size, std::memory_order_relaxed);
  size_t largest = gLargestAllocation.load(std::memory_order_relaxed);
  // A failed exchange reloads largest, so the loop ends once the record is this size or more: 100
  // against 80 retries, but stops if another thread has stored 120.
  while (size > largest && !gLargestAllocation.compare_exchange_weak(largest, size)) {
  }
  // malloc(0) may return null, which the throwing new would report as out of memory.
  return std::malloc(size ? size : 1);
}

}  // namespace

WorkerAllocationRefusal::WorkerAllocationRefusal() {
  // The id goes first: a worker whose acquire load sees the flag set then also sees the id.
  gAllowedThread = std::this_thread::get_id();
  gRefusing.store(true, std::memory_order_release);
}

WorkerAllocationRefusal::~WorkerAllocationRefusal() { gRefusing.store(false, std::memory_order_release); }

}  // namespace test

// Every scalar new of the program; the non-throwing form is replaced too, so that each pairs with the delete
// below.
void* operator new(size_t size) {
  if (void* p = test::RecordedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return test::RecordedAllocation(size); }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
