#pragma once
// Start and end of the platform layer, and the per-frame message pump.

#include <string>

namespace platform {

struct PlatformConfig {
  std::string title = "Zere";
  int width = 640;
  int height = 480;
  bool hidden = false;  // create the window without showing it (tests)
};

// Starts SDL, opens the main window with an OpenGL 3.3 core context. Returns false (with the reason in
// LastPlatformError()) when anything fails; PlatformQuit is safe to call afterwards. Where memory was the
// cause (LastPlatformErrorIsMemory), what SDL made is left to the system: tearing it down needs memory too.
bool PlatformInit(const PlatformConfig& config);
void PlatformQuit();
bool PlatformIsRunning();
const std::string& LastPlatformError();
bool LastPlatformErrorIsMemory();

// Handles every pending window-system event. Returns false once the window is closing (a quit request).
bool ProcessMessages();

// True once a quit request was seen; stays true until PlatformQuit, and for good once a quit signal came
// (quit_signal.h).
bool QuitRequested();

}  // namespace platform
