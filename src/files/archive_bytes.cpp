/*
 * Sizes decoding buffers and lends each thread two reusable ones, trimmed when the borrower is
 * destroyed.
 */
#include "files/archive_bytes.h"

#include <bit>

#include "platform/system/per_thread.h"

namespace {

constexpr size_t kKeptCapacity = 4u << 20;

ArchiveBytes& ScratchOf(ArchiveScratch kind) {
  static platform::PerThread<ArchiveBytes> stored, lzStream;
  return kind == ArchiveScratch::kStored ? stored.Get() : lzStream.Get();
}

void LetGoIfLarge(ArchiveBytes& bytes) {
  // Swapping with an empty vector frees the memory, which clear() would keep.
  if (bytes.capacity() > kKeptCapacity) ArchiveBytes().swap(bytes);
}

}  // namespace

void SizeArchiveBytes(ArchiveBytes& bytes, size_t size) {
  if (size > bytes.capacity()) {
    // Frees the old block first, so reserve copies nothing and both never coexist.
    ArchiveBytes().swap(bytes);
    bytes.reserve(size > kKeptCapacity ? size : std::bit_ceil(size));
  }
  bytes.resize(size);
}

ArchiveScratchBytes::ArchiveScratchBytes(ArchiveScratch kind) : bytes_(ScratchOf(kind)) {}

ArchiveScratchBytes::~ArchiveScratchBytes() { LetGoIfLarge(bytes_); }
