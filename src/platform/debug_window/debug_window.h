#pragma once
// The tester's tool window beside the main window: a read-only view of a text (its end shown), a status line
// and one push button. It has its own software-drawn surface, so it never touches the main window's GL
// context. Events reach it through the main message pump.

#include <string>

namespace platform {

struct ToolWindowTexts {
  std::string title;   // UTF-8
  std::string status;  // the line beside the button
  std::string button;
};

// Creates the window, hidden, replacing one that exists. False when it cannot be created.
bool CreateToolWindow(const ToolWindowTexts& texts);
void DestroyToolWindow();
bool ToolWindowExists();
bool ToolWindowShown();

// Moves the window's top-left corner to (x, y) in desktop coordinates, shows it and gives the keyboard focus
// back to the main window.
void ShowToolWindowAt(int x, int y);
void GetToolWindowPosition(int* x, int* y);

// Sets the view's text (UTF-8, CR LF or LF line ends) and scrolls to its last line; the horizontal scroll
// position stays.
void SetToolWindowText(const std::string& utf8);
const std::string& ToolWindowText();

// Called from the message pump when the window's close box or its button is used.
void SetToolWindowHandlers(void (*onClose)(), void (*onButton)());

// Puts a close request or a button click for the window into the event queue (tests).
void PushToolWindowClose();
void PushToolWindowButtonClick();

}  // namespace platform
