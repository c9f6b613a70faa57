#include "platform/hooks.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/display/display_named.h"
#include "platform/frame_time_guard.h"
#include "platform/log.h"
#include "platform/message_box/message_box_layout.h"
#include "platform/message_box/message_box_window.h"
#include "platform/quit_signal.h"

namespace platform {

Hooks& GetHooks() {
  static Hooks hooks;
  return hooks;
}

namespace {

// A message box needs a display that shows windows; the offscreen and dummy drivers have none.
bool HasDisplay() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
  return !IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER")) && DesktopDisplayNamed();
}

}  // namespace

int ShowMessageBox(const std::string& title, const std::string& text, int kind) {
  PlayerWaitScope playerWait;  // the box waits for the player: not counted as the frame's time
  if (GetHooks().messageBox) return GetHooks().messageBox(title, text, kind);
  int answer = -1;
  if (HasDisplay()) {
    // The text goes to standard error too, for a player who started the game from a terminal and for scripts.
    LogNoticeOneLine("[" + title + "] " + text);
    // Once Ctrl+C or SIGTERM asked the run to end, no box waits for the player: each answers as its close.
    answer = QuitSignal() ? CloseAnswerOf(kind) : RunMessageBoxWindow(title, text, kind);
  } else {
    // No display: the text goes to standard error and the default answer is taken.
    std::fprintf(stderr, "[%s]\n%s\n", title.c_str(), text.c_str());
    if (QuitSignal()) answer = CloseAnswerOf(kind);
  }
  if (answer >= 0) return answer;
  return kind == MB_KIND_YES_NO ? MB_ANSWER_YES : MB_ANSWER_OK;
}

namespace {

// The status the process ends with, after the test's hook had its turn; the output streams flushed.
int FinalStatus(int code) {
  // A run that Ctrl+C or SIGTERM ended says so to the shell, whichever way it ended.
  if (QuitSignal()) code = 128 + QuitSignal();
  if (GetHooks().exitProcess) GetHooks().exitProcess(code);
  std::fflush(nullptr);
  return code;
}

}  // namespace

void ExitProcess(int code) { std::exit(FinalStatus(code)); }

void ExitProcessAtOnce(int code) { _exit(FinalStatus(code)); }

}  // namespace platform
