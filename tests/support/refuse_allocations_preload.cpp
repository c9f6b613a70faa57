// A library preloaded into a program (LD_PRELOAD) that refuses its memory from the C library's start: once
// the libraries the program loads have started, every allocation of malloc's family answers null with ENOMEM,
// as a system out of memory answers (operator new then throws std::bad_alloc). The program's own static
// objects are made after this library starts, so each of them meets the refusal. Not under
// AddressSanitizer, whose allocator must stay the program's.

#include <cerrno>
#include <cstddef>

#if !defined(__SANITIZE_ADDRESS__)

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

bool gRefusing = false;

bool Allowed() {
  if (!gRefusing) return true;
  errno = ENOMEM;
  return false;
}

__attribute__((constructor)) void StartRefusing() { gRefusing = true; }

}  // namespace

extern "C" {
void* malloc(size_t size) noexcept { return Allowed() ? __libc_malloc(size) : nullptr; }
void* calloc(size_t count, size_t size) noexcept { return Allowed() ? __libc_calloc(count, size) : nullptr; }
void* realloc(void* p, size_t size) noexcept {
  if (p && size == 0) return __libc_realloc(p, 0);
  return Allowed() ? __libc_realloc(p, size) : nullptr;
}
void* memalign(size_t alignment, size_t size) noexcept {
  return Allowed() ? __libc_memalign(alignment, size) : nullptr;
}
void* aligned_alloc(size_t alignment, size_t size) noexcept { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}
#endif
