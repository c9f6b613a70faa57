#pragma once
// The main window's back buffer: the game's logical screen that every draw goes to (its size is the screen
// size of display/display.h), cleared, flipped (shown scaled to the window) and read back.

#include <cstdint>
#include <vector>

namespace platform {

void ClearBackBuffer(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0);
// Shows the back buffer in the window's drawable area with the screen scaling mode, as large as fits with
// its aspect ratio kept and black bars on the free sides, in every window size (display/screen_fit.h).
void FlipScreen();
// How FlipScreen scales the back buffer: SAMPLING_NEAREST (the default) or SAMPLING_BILINEAR (smooth); any
// other mode is taken as bilinear. Independent of the sampling mode of draws.
void SetScreenScalingMode(int mode);
int GetScreenScalingMode();
// Size of the window's drawable area in pixels.
void GetBackBufferSize(int* width, int* height);
// Reads the back buffer (the logical screen) as straight RGBA rows, top row first. Returns false without a
// window (unless the recording backend is in use).
bool ReadBackBuffer(std::vector<uint8_t>* rgba, int* width, int* height);
// Reads the window's drawable area as the last flip left it (straight RGBA rows, top row first), where
// the window system keeps it after the swap (single-buffered surfaces such as the offscreen driver's).
bool ReadWindowPixels(std::vector<uint8_t>* rgba, int* width, int* height);

}  // namespace platform
