#pragma once
// The desktop clipboard's plain text.

#include <string>

namespace platform {

// Puts UTF-8 text on the clipboard. An empty text, or no clipboard (no display), gives false and changes
// nothing.
bool SetClipboardText(const std::string& utf8);
// The clipboard's text as UTF-8; empty when it holds none or there is no clipboard.
std::string GetClipboardText();

}  // namespace platform
