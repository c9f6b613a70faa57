#include "files/archive_bytes.h"

#include <bit>

#include "platform/system/per_thread.h"

namespace {

constexpr size_t kKeptCapacity = 4u << 20;

thread_local int tKeeps = 0;  // the ArchiveScratchKeep objects living on the thread

ArchiveBytes& ScratchOf(ArchiveScratch kind) {
  static platform::PerThread<ArchiveBytes> stored, lzStream;
  return kind == ArchiveScratch::kStored ? stored.Get() : lzStream.Get();
}

void LetGoIfLarge(ArchiveBytes& bytes) {
  if (bytes.capacity() > kKeptCapacity) ArchiveBytes().swap(bytes);
}

}  // namespace

void SizeArchiveBytes(ArchiveBytes& bytes, size_t size) {
  if (size > bytes.capacity()) {
    ArchiveBytes().swap(bytes);
    bytes.reserve(size > (size_t(1) << 62) ? size : std::bit_ceil(size));
  }
  bytes.resize(size);
}

ArchiveScratchBytes::ArchiveScratchBytes(ArchiveScratch kind) : bytes_(ScratchOf(kind)) {}

ArchiveScratchBytes::~ArchiveScratchBytes() {
  if (tKeeps == 0) LetGoIfLarge(bytes_);
}

ArchiveScratchKeep::ArchiveScratchKeep() { ++tKeeps; }

ArchiveScratchKeep::~ArchiveScratchKeep() {
  if (--tKeeps > 0) return;
  try {
    LetGoIfLarge(ScratchOf(ArchiveScratch::kStored));
    LetGoIfLarge(ScratchOf(ArchiveScratch::kLzStream));
  } catch (const std::bad_alloc&) {
    // a buffer the thread never made holds nothing to let go
  }
}
