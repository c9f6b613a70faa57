#include "files/archive_bytes.h"

#include "platform/system/per_thread.h"

namespace {

constexpr size_t kKeptCapacity = 4u << 20;

ArchiveBytes& ScratchOf(ArchiveScratch kind) {
  static platform::PerThread<ArchiveBytes> stored, lzStream;
  return kind == ArchiveScratch::kStored ? stored.Get() : lzStream.Get();
}

}  // namespace

ArchiveScratchBytes::ArchiveScratchBytes(ArchiveScratch kind) : bytes_(ScratchOf(kind)) {}

ArchiveScratchBytes::~ArchiveScratchBytes() {
  if (bytes_.capacity() > kKeptCapacity) ArchiveBytes().swap(bytes_);
}
