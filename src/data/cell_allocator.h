#pragma once
// The allocator of a type's cell arrays. An array of many megabytes is made resident in one call before it is
// first written: a database of hundreds of megabytes otherwise spends most of its load in page faults.
// Elements made without a value are default-initialised (integers left unset, for a reader that writes them
// at once); callers that want zeros pass 0.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "platform/system/memory_pages.h"

template <typename T>
struct CellAllocator {
  using value_type = T;

  static constexpr size_t kLargeBytes = size_t(1) << 20;

  CellAllocator() = default;
  template <typename U>
  CellAllocator(const CellAllocator<U>&) {}

  T* allocate(size_t count) {
    T* cells = std::allocator<T>().allocate(count);
    if (count * sizeof(T) >= kLargeBytes) platform::PopulatePages(cells, count * sizeof(T));
    return cells;
  }
  void deallocate(T* cells, size_t count) { std::allocator<T>().deallocate(cells, count); }

  template <typename U>
  void construct(U* cell) {
    ::new (static_cast<void*>(cell)) U;
  }
  template <typename U, typename... Args>
  void construct(U* cell, Args&&... args) {
    ::new (static_cast<void*>(cell)) U(std::forward<Args>(args)...);
  }

  template <typename U>
  bool operator==(const CellAllocator<U>&) const {
    return true;
  }
};
