#pragma once
// Internal to the platform layer: the SDL window and GL context of the main window.

#include <SDL.h>

namespace platform::internal {

SDL_Window* MainSdlWindow();    // nullptr before PlatformInit
SDL_GLContext MainGlContext();  // nullptr before PlatformInit

// Subsystems of the platform layer register to see every SDL event the pump takes (input, text input,
// window state). Returns an id for RemoveEventListener.
using EventListener = void (*)(const SDL_Event& event, void* user);
int AddEventListener(EventListener listener, void* user);
void RemoveEventListener(int id);

// Handles one event as the message pump does (quit requests, listeners) and releases its text. For modal
// loops that take events themselves.
void DispatchEvent(SDL_Event& event);
// Texts that SDL allocates for an event belong to whoever takes the event from the queue.
void ReleaseEventText(SDL_Event& event);

// Called at PlatformQuit, most recently registered first, to release what was made for the window.
void AddShutdownHandler(void (*handler)());

}  // namespace platform::internal
