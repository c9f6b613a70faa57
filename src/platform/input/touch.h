#pragma once
// Touch points on the main window, in the order they touched down.

#include <cstdint>

namespace platform {

int GetTouchCount();
// Position in game-screen pixels and the point's id; false for an index outside 0 .. count - 1.
bool GetTouchPoint(int index, int* x, int* y, int64_t* id);

}  // namespace platform
