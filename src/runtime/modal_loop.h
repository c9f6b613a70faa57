#pragma once
// What the test-play viewers and the screenshot's confirmation share: their own message pump and 16 ms wait
// inside a play-loop pass, the font of the built-in screen texts, and the copy of the screen they draw over.

#include <cstdint>
#include <string>

// Runs the window messages; false when the window is closing (the scene state is then SCENE_QUIT).
bool ModalPump();
// Waits 16 ms between two polls while pumping; false when the window is closing (SCENE_QUIT set). Tests
// replace the wait through the platform's modal-wait hook (-1 there reports the window closing).
bool ModalWait();

// The default font of the built-in screen texts: face TranslateText("Meiryo"), size 11, antialiased,
// thickness 5.
void SetToolFont();
// A screen-sized image without alpha holding the current draw target; -1 on failure.
int CopyDrawTarget();
// The copy at (0, 0) (when there is one) under a black box at `alpha` over the whole screen; then no blending.
void DrawDimmedCopy(int copy, int alpha);
// UTF-8 text with the default font at (x, y) in a colour 0xRRGGBB.
void DrawToolText(int x, int y, uint32_t color, const std::string& text);
