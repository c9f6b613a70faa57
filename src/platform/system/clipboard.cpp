/*
 * Passes plain text to and from SDL's clipboard while its video subsystem runs.
 */
#include "platform/system/clipboard.h"

#include <SDL.h>

namespace platform {

bool SetClipboardText(const std::string& utf8) {
  if (utf8.empty() || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(utf8.c_str()) == 0;
}

std::string GetClipboardText() {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return {};
  char* text = SDL_GetClipboardText();
  std::string result = text ? text : "";
  // SDL allocated this text, so SDL_free releases it after the copy.
  SDL_free(text);
  return result;
}

}  // namespace platform
