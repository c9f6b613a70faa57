#pragma once
// The main window's back buffer: clear, flip and read back.

#include <cstdint>
#include <vector>

namespace platform {

void ClearBackBuffer(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0);
void FlipScreen();
// Size of the drawable area in pixels.
void GetBackBufferSize(int* width, int* height);
// Reads the back buffer as straight RGBA rows, top row first. Returns false without a window.
bool ReadBackBuffer(std::vector<uint8_t>* rgba, int* width, int* height);

}  // namespace platform
