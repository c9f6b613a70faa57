#pragma once
// The keyboard table of the kit: one byte per scan code 0..255, 1 while the key is down.

#include <cstdint>

namespace platform {

constexpr int KEY_TABLE_SIZE = 256;

// Copies the current table into `table` (256 bytes). A key pressed since the last call reads as down even
// when it is up again, so a tap quicker than a frame is seen once: read the table once per input update.
void GetKeyboardTable(uint8_t* table);
// True while the key with this kit scan code is down (held now; taps do not count).
bool IsKeyDown(int scanCode);
// The asynchronous state of the Print Screen key.
bool IsPrintScreenDown();

}  // namespace platform
