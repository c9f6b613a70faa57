#pragma once
// A budget for all the bytes one input makes a reader allocate, summed over every allocation (the fuzzer's
// -malloc_limit_mb only sees single ones): a reader that grows lists by counts taken from damaged bytes
// before their records are there goes far over it and the input ends as a crash.

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else  // the seed replay of a build without clang's sanitizer headers (replay_main.cpp)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif

namespace fuzz {

// What one input of the data-file and save-block readers may allocate in all: a common event takes some
// kilobytes for its smallest record of 33 bytes, and a database file or block may hold 100,000 entries that
// take no bytes (each given the cells of the game's items in a save block).
constexpr size_t FIXED_ALLOCATION_BUDGET = size_t(16) << 20;
constexpr size_t ALLOCATION_BUDGET_PER_INPUT_BYTE = 320;

inline std::atomic<size_t> gInputAllocatedBytes{0};

inline void CountAllocation(const volatile void*, size_t size) {
  gInputAllocatedBytes.fetch_add(size, std::memory_order_relaxed);
}
inline void IgnoreFree(const volatile void*) {}

// Runs `work` and aborts when it allocated more than `fixed` bytes plus `perInputByte` for each input byte.
template <typename Work>
void WithinAllocationBudget(size_t inputSize, size_t fixed, size_t perInputByte, Work work) {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
  (void)installed;
  gInputAllocatedBytes = 0;
  work();
  const size_t budget = fixed + perInputByte * inputSize;
  if (gInputAllocatedBytes > budget) {
    std::fprintf(stderr, "allocation budget: %zu bytes allocated for an input of %zu bytes (budget %zu)\n",
                 gInputAllocatedBytes.load(), inputSize, budget);
    std::abort();
  }
}

}  // namespace fuzz
