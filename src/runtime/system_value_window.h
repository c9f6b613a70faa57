#pragma once
// System values of the window, the screen, the mouse cursor, the clock of the current second and the pad,
// for the system-value sources.

#include <cstdint>
#include <string>

class Zere_System;

// 30, 84, 85, 111, 118, 137; false for another index.
bool ReadWindowValue(int32_t n, int32_t& out);
// Side effects of writes to 71, 72, 74, 137 and 138.
void WriteWindowValue(int32_t n, int32_t value, const Zere_System* owner);
// Pad name (70) and type (71); false for another index.
bool ReadPadString(int32_t n, std::string& out);
