/*
 * Bulk copy on top of Take, which checks bounds and moves the position.
 */
#include "files/byte_cursor.h"

#include <cstring>

bool ByteCursor::Bytes(void* out, size_t n) {
  const uint8_t* p = Take(n);
  if (p && n > 0) std::memcpy(out, p, n);
  return ok_;
}
