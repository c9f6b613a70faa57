#include "platform/event_injection.h"

#include <SDL.h>

namespace platform {

void PushQuitEvent() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

bool PushKeyEvent(const std::string& keyName, bool down) {
  SDL_Scancode code = SDL_GetScancodeFromName(keyName.c_str());
  if (code == SDL_SCANCODE_UNKNOWN) return false;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = code;
  event.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&event);
  return true;
}

}  // namespace platform
