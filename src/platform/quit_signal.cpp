#include "platform/quit_signal.h"

#include <SDL.h>
#include <signal.h>

namespace platform {
namespace {

volatile sig_atomic_t gQuitSignal = 0;

// Only what is safe in a signal handler: the flag. The message pump and the message box's wait read it on
// their next pass (the box waits at most 100 ms for an event).
void OnQuitSignal(int signal) { gQuitSignal = signal; }

}  // namespace

void InstallQuitSignalHandlers() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // reads and writes under way go on; the run ends through its usual end
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int QuitSignal() { return gQuitSignal; }

}  // namespace platform
