#pragma once
// The pictures' mask screen: created by the mask commands; the error report switches masking off over it.

#include <cstdint>

struct MaskScreen {
  int32_t created = 0;  // 1 once the mask screen exists
};

extern MaskScreen gMaskScreen;

// Deletes the loaded mask images and clears the mask screen when it exists.
void ClearMaskScreen();
