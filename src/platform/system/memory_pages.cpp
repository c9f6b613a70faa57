#include "platform/system/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {
namespace {

constexpr uintptr_t kLargePageBytes = uintptr_t(2) << 20;

// The whole units of `unit` bytes inside [block, block + bytes), as start and length (length 0 when none).
void InnerRange(void* block, size_t bytes, uintptr_t unit, uintptr_t& start, size_t& length) {
  const uintptr_t begin = reinterpret_cast<uintptr_t>(block);
  start = (begin + unit - 1) & ~(unit - 1);
  const uintptr_t end = (begin + bytes) & ~(unit - 1);
  length = end > start ? size_t(end - start) : 0;
}

}  // namespace

void PopulatePages(void* block, size_t bytes) {
  uintptr_t start = 0;
  size_t length = 0;
  InnerRange(block, bytes, kLargePageBytes, start, length);
  if (length > 0) madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
  InnerRange(block, bytes, uintptr_t(sysconf(_SC_PAGESIZE)), start, length);
  // Kernels before 5.14 refuse this advice; the pages then come on first write as usual.
  if (length > 0) madvise(reinterpret_cast<void*>(start), length, MADV_POPULATE_WRITE);
}

void DiscardPages(void* block, size_t bytes) {
  uintptr_t start = 0;
  size_t length = 0;
  InnerRange(block, bytes, uintptr_t(sysconf(_SC_PAGESIZE)), start, length);
  if (length > 0) madvise(reinterpret_cast<void*>(start), length, MADV_DONTNEED);
}

}  // namespace platform
