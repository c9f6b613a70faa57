#include "platform/system/freed_memory.h"

#include <malloc.h>

namespace platform {

namespace {

// The largest threshold the C library accepts on 64-bit systems; a larger block is always mapped.
constexpr int kMapAbove = 32 << 20;
constexpr int kTrimAbove = 256 << 20;

}  // namespace

void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, kMapAbove);  // setting it also stops the library from moving it by itself
  mallopt(M_TRIM_THRESHOLD, kTrimAbove);
}

}  // namespace platform
