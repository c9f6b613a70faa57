#pragma once
// Ctrl+C (SIGINT), SIGTERM and SIGHUP (a closed terminal) ask the run to end. The runtime's own handler takes
// them in place of the window system's, so that a signal stays told apart from a closed window. Until the
// game's first frame nothing is pending to save, and start-up may be blocked inside a library (a window
// system that never answers): a signal then ends the process at once, from the handler, with 128 + the
// signal's number, once start-up's changes on disk are put back (start_undo.h). From the first frame on, once
// one came, the message pump reports a quit request on every pass, no message box waits for the player, every
// event interpreter stops at its next command, and the run ends through its usual end with 128 + the signal's
// number, as shells expect. A second signal while the first is being handled ends the process at once; a
// signal inherited as ignored stays ignored.

#include <csignal>

namespace platform {

// Installs the handler for SIGINT, SIGTERM and SIGHUP (each unless the process was started with it ignored)
// and keeps the window system from installing its own. Call it before the video system first starts.
void InstallQuitSignalHandlers();

// The game's first frame begins: from now on a signal asks the run to end instead of ending the process.
void MarkFirstFrame();

namespace internal {
// Written by the handler only.
extern volatile std::sig_atomic_t gQuitSignal;
}  // namespace internal

// The signal that asked the run to end, 0 while none did. Nothing clears it (a restart of the platform
// neither). Cheap enough for the interpreters to read before every command.
inline int QuitSignal() { return internal::gQuitSignal; }

}  // namespace platform
