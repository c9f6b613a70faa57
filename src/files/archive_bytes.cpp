#include "files/archive_bytes.h"

namespace {

constexpr size_t kKeptCapacity = 4u << 20;

ArchiveBytes& ScratchOf(ArchiveScratch kind) {
  thread_local ArchiveBytes stored, lzStream;
  return kind == ArchiveScratch::kStored ? stored : lzStream;
}

}  // namespace

ArchiveScratchBytes::ArchiveScratchBytes(ArchiveScratch kind) : bytes_(ScratchOf(kind)) {}

ArchiveScratchBytes::~ArchiveScratchBytes() {
  if (bytes_.capacity() > kKeptCapacity) ArchiveBytes().swap(bytes_);
}
