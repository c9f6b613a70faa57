#pragma once
// The function-key actions of the player and the tester (window size, frame skip, full screen, reset to the
// title, screenshot, clipboard copy, debug window, viewers, reload), run once per play-loop pass after the
// frame and from the error report's wait.

void HandleFunctionKeys();
