#include "platform/hooks.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/internal/main_window.h"

namespace platform {

Hooks& GetHooks() {
  static Hooks hooks;
  return hooks;
}

namespace {

bool IsHeadlessDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// A message box needs a display that shows windows; the offscreen and dummy drivers have none.
bool HasDisplay() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
  if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

int SdlMessageBox(const std::string& title, const std::string& text, int kind) {
  SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MB_ANSWER_OK, "OK"};
  SDL_MessageBoxButtonData cancel{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MB_ANSWER_CANCEL, "Cancel"};
  SDL_MessageBoxButtonData yes{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MB_ANSWER_YES, "Yes"};
  SDL_MessageBoxButtonData no{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MB_ANSWER_NO, "No"};
  SDL_MessageBoxButtonData buttons[2];
  int count = 1;
  if (kind == MB_KIND_YES_NO) {
    buttons[0] = no, buttons[1] = yes, count = 2;
  } else if (kind == MB_KIND_OK_CANCEL) {
    buttons[0] = cancel, buttons[1] = ok, count = 2;
  } else {
    buttons[0] = ok;
  }
  SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION,
                          internal::MainSdlWindow(),
                          title.c_str(),
                          text.c_str(),
                          count,
                          buttons,
                          nullptr};
  int answer = -1;
  if (SDL_ShowMessageBox(&data, &answer) != 0 || answer < 0) return -1;
  return answer;
}

}  // namespace

int ShowMessageBox(const std::string& title, const std::string& text, int kind) {
  if (GetHooks().messageBox) return GetHooks().messageBox(title, text, kind);
  int answer = HasDisplay() ? SdlMessageBox(title, text, kind) : -1;
  if (answer >= 0) return answer;
  // No display: the text goes to standard error and the default answer is taken.
  std::fprintf(stderr, "[%s]\n%s\n", title.c_str(), text.c_str());
  return kind == MB_KIND_YES_NO ? MB_ANSWER_YES : MB_ANSWER_OK;
}

void ExitProcess(int code) {
  if (GetHooks().exitProcess) GetHooks().exitProcess(code);
  std::fflush(nullptr);
  std::exit(code);
}

}  // namespace platform
