#pragma once
// The main window's back buffer: the game's logical screen that every draw goes to, cleared, flipped (shown
// scaled to the window) and read back.

#include <cstdint>
#include <vector>

namespace platform {

// Sets the logical screen size (640 x 480 for most games); before the first draw it decides the size the back
// buffer is made with, later it remakes the back buffer. Without a call the window's size at start is used.
// Returns 1, or 0 for a size out of range.
int SetScreenSize(int width, int height);
void GetScreenSize(int* width, int* height);

void ClearBackBuffer(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0);
// Shows the back buffer, scaled to the window's drawable size with the sampling mode (nearest or bilinear).
void FlipScreen();
// Size of the window's drawable area in pixels.
void GetBackBufferSize(int* width, int* height);
// Reads the back buffer (the logical screen) as straight RGBA rows, top row first. Returns false without a
// window (or the recording backend).
bool ReadBackBuffer(std::vector<uint8_t>* rgba, int* width, int* height);

}  // namespace platform
