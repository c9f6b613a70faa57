#pragma once
// The tester's tool window beside the main window: a read-only view of a text (its end shown), a status line
// and one push button. It has its own software-drawn surface, so it never touches the main window's GL
// context. Events reach it through the main message pump.

#include <string>

#include "platform/font/glyph_image.h"

namespace platform {

// The bar below the view, in window pixels: the status line starts at TOOL_STATUS_X and has to end before the
// button, which spans TOOL_BUTTON_WIDTH pixels from TOOL_BUTTON_X, its label starting TOOL_BUTTON_LABEL_X in.
inline constexpr int TOOL_WINDOW_WIDTH = 200;
inline constexpr int TOOL_STATUS_X = 2;
inline constexpr int TOOL_BUTTON_X = 142;
inline constexpr int TOOL_BUTTON_WIDTH = 54;
inline constexpr int TOOL_BUTTON_LABEL_X = 4;

// The styles of the status line (smaller than the view's text, so that it fits beside the button) and of the
// view and the button's label.
GlyphStyle ToolWindowStatusStyle();
GlyphStyle ToolWindowTextStyle();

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
