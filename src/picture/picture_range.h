#pragma once
// Commands over a range of picture numbers: effects, copies and moves to other numbers, the mask use.

#include <cstdint>

// One command creates at most this many pictures; a larger range is cut there and reported.
constexpr int64_t kMaxNewPicturesPerCommand = 100000;

// Kind 15 copies and 16 moves picture a1 to the numbers first.., 1001 / 1002 switch the mask use of
// first..last on / off, any other kind starts effect `kind` on every picture of first..last.
void ApplyPictureRangeCommand(int32_t first, int32_t last, int32_t kind, int32_t a1, int32_t a2, int32_t a3,
                              int32_t frames);
// Copies (move 0) or moves (move 1) picture `source` to first, first + 1, ..., first + |last - first|;
// pictures that had those numbers are replaced. A quit signal stops it before the next copy (the run ends;
// the numbers not reached are left without a picture).
void CopyPictures(int32_t first, int32_t last, int32_t source, int32_t move);
