#pragma once
// Internal to the platform layer: the input, display and system services started with the main window.

namespace platform::internal {

// Called by PlatformInit once the window exists: subscribes every service to the event pump and applies the
// window settings made before the window opened. Each service stops itself at PlatformQuit.
void StartPlatformServices();

void StartKeyboard();
void StartMouse();
void StartPad();
void StartTouch();
void StartTextInput();
void StartDisplay();

}  // namespace platform::internal
