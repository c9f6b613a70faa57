#include "support/allocation_limit.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

#if !defined(__SANITIZE_ADDRESS__)
// glibc's own allocator, which the replacements below hand every allocation they allow.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}
#endif

namespace {
std::atomic<size_t> gLimit{SIZE_MAX};
std::atomic<bool> gRefusingWorkers{false};
std::thread::id gAllowedThread;  // written before gRefusingWorkers is set
std::atomic<size_t> gRefused{0};
std::atomic<bool> gRefusingOwn{false};
bool gRefusingEveryThread = false;  // written before gRefusingOwn is set
bool gRefusingMallocOnly = false;   // written before gRefusingOwn is set
bool gRefusingNewOnly = false;      // written before gRefusingOwn is set
std::thread::id gRefusedThread;     // written before gRefusingOwn is set
std::atomic<size_t> gAllowedLeft{0};

// The refusing scope's thread (or any thread), once the allowed allocations are spent.
bool RefusedOnThisThread() {
  if (!gRefusingOwn.load(std::memory_order_acquire)) return false;
  if (!gRefusingEveryThread && std::this_thread::get_id() != gRefusedThread) return false;
  size_t left = gAllowedLeft.load(std::memory_order_relaxed);
  while (left > 0) {
    if (gAllowedLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) return false;
  }
  return true;
}

// An allocation of malloc's family under the refusal rule: false (errno ENOMEM) when it is refused.
[[maybe_unused]] bool MallocAllowed() {
  if (gRefusingNewOnly || !RefusedOnThisThread()) return true;
  gRefused.fetch_add(1, std::memory_order_relaxed);
  errno = ENOMEM;
  return false;
}

void* RawMalloc(size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  return std::malloc(size);
#else
  return __libc_malloc(size);
#endif
}
std::atomic<size_t> gLargest{0};
std::atomic<size_t> gTotal{0};

void* Allocate(size_t size) {
  if (gRefusingWorkers.load(std::memory_order_acquire) && std::this_thread::get_id() != gAllowedThread) {
    return nullptr;
  }
  if (!gRefusingMallocOnly && RefusedOnThisThread()) {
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
  return RawMalloc(size ? size : 1);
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

bool RefusesMalloc() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  return true;
#endif
}

RefuseFromNowOn::RefuseFromNowOn(size_t allowed, RefusedThreads threads, RefusedCalls calls) {
  gRefused = 0;
  gAllowedLeft = allowed;
  gRefusingEveryThread = threads == RefusedThreads::kEveryThread;
  gRefusingMallocOnly = calls == RefusedCalls::kMallocOnly;
  gRefusingNewOnly = calls == RefusedCalls::kNewOnly;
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

#if !defined(__SANITIZE_ADDRESS__)
// malloc and its family, for the libraries too: the program's own definitions come first for every library
// it loads. Each refused one answers null with ENOMEM; a freed block goes back to glibc.
extern "C" {
void* malloc(size_t size) noexcept { return MallocAllowed() ? __libc_malloc(size) : nullptr; }
void* calloc(size_t count, size_t size) noexcept {
  return MallocAllowed() ? __libc_calloc(count, size) : nullptr;
}
void* realloc(void* p, size_t size) noexcept {
  if (p && size == 0) return __libc_realloc(p, 0);
  return MallocAllowed() ? __libc_realloc(p, size) : nullptr;
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(size_t alignment, size_t size) noexcept {
  return MallocAllowed() ? __libc_memalign(alignment, size) : nullptr;
}
void* aligned_alloc(size_t alignment, size_t size) noexcept { return memalign(alignment, size); }
void* valloc(size_t size) noexcept { return memalign(size_t(sysconf(_SC_PAGESIZE)), size); }
void* pvalloc(size_t size) noexcept {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  return memalign(page, (size + page - 1) / page * page);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}
#endif
