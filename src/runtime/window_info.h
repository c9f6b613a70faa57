#pragma once
// The window title during play and the test-play information overlay, once per drawn frame: frames drawn
// per second, the notice after a change of the window magnification, the title of the information mode
// (overlayMode), the replay clock, and while F8 is held in test play the debug overlay.

#include <cstdint>
#include <string>

void UpdateWindowInfo();

// The bar of the test-play title for the longest update time `u` (microseconds): "12.3ms" and one symbol
// per millisecond step, at most 21.
std::string FrameTimeBar(int64_t u);

// The state of the first call again (tests; a run never resets it).
void ResetWindowInfo();
