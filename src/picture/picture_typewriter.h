#pragma once
// The typewriter of a string picture: how far its text is revealed each frame and when it counts as typed out.

#include <cstddef>
#include <cstdint>

// The display counter after one frame at `speed` (a 30 reveals one unit per 60 Hz tick), capped at 50,000,000.
double AdvanceTypewriter(double displayCounter, int32_t frameStep, double speed);
// Typed out: trunc(counter) + code bytes - frameStep x speed / 30 + 1 reaches the text's byte length.
bool TypewriterDone(double displayCounter, int32_t codeBytes, int32_t frameStep, double speed, size_t textBytes);
