#pragma once
// How many draw calls the drawing layer has handed to the graphics driver (for benchmarks).

#include <cstdint>

namespace platform {

// Draw calls issued since the program started; the recording backend issues none.
uint64_t DrawCallCount();

}  // namespace platform
