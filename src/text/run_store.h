#pragma once

#include <cstddef>
#include <cstring>

// Short runs of bytes written by one store of a fixed size instead of a copy sized at run time: a run of up
// to kRunStore bytes is copied as kRunStore bytes when the source has that many to read (`readable`) and the
// target room for them (`room`); the bytes past the run are written over later or cut off.
constexpr size_t kRunStore = 16;

[[gnu::always_inline]] inline void StoreRun(char* to, const char* from, size_t n, size_t readable,
                                            size_t room) {
  if (n <= kRunStore && readable >= kRunStore && room >= kRunStore) {
    std::memcpy(to, from, kRunStore);
  } else {
    std::memcpy(to, from, n);
  }
}
