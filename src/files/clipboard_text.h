#pragma once
// The clipboard's text as the runtime uses it.

#include <string>

// Puts the UTF-8 text on the clipboard. An empty text or no clipboard gives false and changes nothing.
bool SetClipboardText(const char* utf8);
// The clipboard's text as UTF-16; empty when it holds none or there is no clipboard.
std::u16string GetClipboardText();
