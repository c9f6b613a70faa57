#pragma once
// The main window's title during start-up and the title restart (a progress gauge), and the game's normal
// title; whether the user maximised the window.

#include <string>

// Step -1: the normal title (game title, title addition, the F4 and F8 hints). Steps 0 to 4: the progress
// text with `step` filled cells of four and, in soft mode, the software-mode tag.
std::string WindowTitleText(int step);
// Sets the window title to WindowTitleText(step); the progress titles also run the message pump once.
void UpdateWindowTitle(int step);
// Told of each maximise and restore of the main window; keeps gWindowMaximized.
void HookSysCommand(bool maximized);
