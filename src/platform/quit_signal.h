#pragma once
// Ctrl+C (SIGINT) and SIGTERM ask the run to end. The runtime's own handler takes them in place of the window
// system's, so that a signal stays told apart from a closed window: once one came, the message pump reports
// a quit request on every pass, no message box waits for the player, start-up's long loops stop, every event
// interpreter stops at its next command, and the process ends with 128 + the signal's number, as shells
// expect. A second signal while the first is being
// handled ends the process at once; a signal inherited as ignored stays ignored.

#include <csignal>

namespace platform {

// Installs the handler for SIGINT and SIGTERM (each unless the process was started with it ignored) and
// keeps the window system from installing its own. Call it before the video system first starts.
void InstallQuitSignalHandlers();

namespace internal {
// Written by the handler only.
extern volatile std::sig_atomic_t gQuitSignal;
}  // namespace internal

// The signal that asked the run to end, 0 while none did. Nothing clears it (a restart of the platform
// neither). Cheap enough for the interpreters to read before every command.
inline int QuitSignal() { return internal::gQuitSignal; }

}  // namespace platform
