#include "support/allocation_limit.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

namespace {
std::atomic<size_t> gLimit{SIZE_MAX};
std::atomic<bool> gRefusingWorkers{false};
std::thread::id gAllowedThread;  // written before gRefusingWorkers is set
std::atomic<size_t> gRefused{0};
std::atomic<bool> gRefusingOwn{false};
std::thread::id gRefusedThread;  // written before gRefusingOwn is set
std::atomic<size_t> gAllowedLeft{0};

// The refusing scope's own thread, once its allowed allocations are spent.
bool RefusedOnThisThread() {
  if (!gRefusingOwn.load(std::memory_order_acquire) || std::this_thread::get_id() != gRefusedThread) {
    return false;
  }
  size_t left = gAllowedLeft.load(std::memory_order_relaxed);
  if (left > 0) {
    gAllowedLeft.store(left - 1, std::memory_order_relaxed);
    return false;
  }
  return true;
}
std::atomic<size_t> gLargest{0};
std::atomic<size_t> gTotal{0};

void* Allocate(size_t size) {
  if (gRefusingWorkers.load(std::memory_order_acquire) && std::this_thread::get_id() != gAllowedThread) {
    return nullptr;
  }
  if (RefusedOnThisThread()) {
    gRefused.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }
  if (size > gLimit.load(std::memory_order_relaxed)) {
    gRefused.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }
  gTotal.fetch_add(size, std::memory_order_relaxed);
  size_t largest = gLargest.load(std::memory_order_relaxed);
  while (size > largest && !gLargest.compare_exchange_weak(largest, size)) {
  }
  return std::malloc(size ? size : 1);
}
}  // namespace

namespace test {

AllocationLimit::AllocationLimit(size_t bytes) {
  gRefused = 0;
  gLimit = bytes;
}
AllocationLimit::~AllocationLimit() { gLimit = SIZE_MAX; }
size_t AllocationLimit::Refused() const { return gRefused.load(); }

WorkerAllocationRefusal::WorkerAllocationRefusal() {
  gAllowedThread = std::this_thread::get_id();
  gRefusingWorkers.store(true, std::memory_order_release);
}
WorkerAllocationRefusal::~WorkerAllocationRefusal() { gRefusingWorkers.store(false, std::memory_order_release); }

RefuseFromNowOn::RefuseFromNowOn(size_t allowed) {
  gRefused = 0;
  gAllowedLeft = allowed;
  gRefusedThread = std::this_thread::get_id();
  gRefusingOwn.store(true, std::memory_order_release);
}
RefuseFromNowOn::~RefuseFromNowOn() { gRefusingOwn.store(false, std::memory_order_release); }
size_t RefuseFromNowOn::Refused() const { return gRefused.load(); }

void ResetAllocationTally() {
  gLargest = 0;
  gTotal = 0;
}
size_t LargestAllocation() { return gLargest.load(); }
size_t AllocatedBytes() { return gTotal.load(); }

}  // namespace test

// The non-throwing form is replaced too, so that every scalar new of the program pairs with the delete below.
void* operator new(size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
