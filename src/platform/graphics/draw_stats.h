#pragma once
// How many draw calls the drawing layer has handed to the graphics driver, and handing them over now (for
// benchmarks).

#include <cstdint>

namespace platform {

// Draw calls issued since the program started; the recording backend issues none.
uint64_t DrawCallCount();
// Hands the draws gathered so far to the driver (otherwise they go when the state changes, at a read or at
// the flip).
void FlushDraws();

}  // namespace platform
