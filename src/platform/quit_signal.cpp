#include "platform/quit_signal.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/start_undo.h"

namespace platform {

volatile std::sig_atomic_t internal::gQuitSignal = 0;

namespace {

using internal::gQuitSignal;

// Set by the main thread once the first frame begins; read by the handler on whichever thread it runs.
std::atomic<bool> gFirstFrameBegun{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

// Only what is safe in a signal handler. Before the first frame the signal ends the process at once, also
// where start-up waits inside a library that never returns, once start-up's changes on disk are put back
// (start_undo.h). After it, the first signal sets the flag: the
// message pump, the message box's wait and the archive reads read it on their next pass, the event
// interpreters before their next command. A second one while the first is being handled ends the process
// at once, by the signal itself (it is delivered as soon as this handler returns), so that a run stuck where
// the flag is never read can still be ended.
void OnQuitSignal(int signal) {
  if (!gFirstFrameBegun.load()) {
    internal::RunStartUndo();
    _exit(128 + signal);
  }
  if (gQuitSignal == 0) {
    gQuitSignal = signal;
    return;
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

// A signal the process was started with ignored (a script's background job ignores SIGINT) stays ignored.
void Install(int signal, const struct sigaction& action) {
  struct sigaction inherited {};
  if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) return;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallQuitSignalHandlers() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);  // one handler at a time: the second signal waits for the first
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGHUP);
  action.sa_flags = SA_RESTART;  // reads and writes under way go on; the run ends through its usual end
  Install(SIGINT, action);
  Install(SIGTERM, action);
  Install(SIGHUP, action);  // a closed terminal or a dropped remote session
}

void MarkFirstFrame() { gFirstFrameBegun.store(true); }

}  // namespace platform
