#pragma once
// Pieces of moving that the shows share.

#include <cstdint>

#include "picture/zere_picture.h"

// The value that leaves a picture value unchanged, and the blend kind that keeps the blend.
constexpr int32_t kPictureKeep = -1000000;
constexpr int32_t kKeepBlend = 15;
constexpr int32_t kKeepTintBit = 0x1000000;

// Image pictures with cells: false, with the pattern report, when the pattern is above the cell count.
bool PicturePatternInRange(const Zere_Picture& p);
// The target tint from a colour word of percentages (100 neutral), unless its keep bit is set.
void SetTintFromColor(Zere_Picture& p, int32_t color);
// Stops the running change where it stands after this frame: the start values take what it has reached.
// `fourCornerForm` freezes the corners instead of the position and keeps the start opacity; a show keeps the
// start opacity too (`freezeOpacity` false).
void FreezeRunningChange(Zere_Picture& p, bool fourCornerForm, bool freezeOpacity = true);
// A four-corner picture placed as a whole: each corner moved by (x, y) from its start, or (not relative) the
// corners' truncated mean put at (x, y).
void ShiftFourCorners(Zere_Picture& p, double x, double y, bool relative);
