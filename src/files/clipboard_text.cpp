/*
 * Wraps the platform clipboard, whose text is UTF-8, turning away null or empty text beforehand.
 */
#include "files/clipboard_text.h"

#include "files/utf16_codec.h"
#include "platform/system/clipboard.h"

bool SetClipboardText(const char* utf8) {
  if (!utf8 || !*utf8) return false;
  return platform::SetClipboardText(utf8);
}

std::u16string GetClipboardText() { return Utf8ToUtf16(platform::GetClipboardText()); }
