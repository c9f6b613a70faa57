#pragma once
// The test-play picture viewer (F7): every picture's number, place, size, kind, text or file, opacity,
// angle, zoom, move and delay, where it lies on the screen and which events last showed and moved it, page
// by page over a darkened copy of the screen. A modal loop: no game frame runs while it is open.

#include <cstdint>

// The page the next opening shows first; written when the viewer closes.
extern int32_t gPictureListPage;

// Returns at once outside test play. With Shift or the middle button held at the opening, lists only the
// pictures under the mouse cursor.
void ShowPictureList();
