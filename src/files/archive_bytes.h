#pragma once
// Byte buffers of archive decoding. Growing one leaves the new bytes unset, as a decoder writes every byte
// it was given room for before any is read (a partly decoded buffer is thrown away), so zeroing them first
// would only cost time. A per-thread scratch buffer holds the data between two stages of decoding, so that
// reading many files does not allocate and free it for each.

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using ArchiveBytes = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;

// Sets the size of `bytes`, its contents left unset. A buffer that must grow is made anew (nothing of the old
// one is copied); up to 4 MB with room to the next power of two, so that files of about the same size decode
// into the same pages, and above that with exactly the room asked (no address space is taken for nothing).
void SizeArchiveBytes(ArchiveBytes& bytes, size_t size);

enum class ArchiveScratch { kStored, kLzStream };

// Borrows the calling thread's buffer of that kind for one decoding; on return a buffer grown past 4 MB is
// let go, so one large file does not hold its size for the life of the thread.
class ArchiveScratchBytes {
 public:
  explicit ArchiveScratchBytes(ArchiveScratch kind);
  ~ArchiveScratchBytes();
  ArchiveScratchBytes(const ArchiveScratchBytes&) = delete;
  ArchiveScratchBytes& operator=(const ArchiveScratchBytes&) = delete;
  ArchiveBytes& bytes() { return bytes_; }

 private:
  ArchiveBytes& bytes_;
};
