#pragma once
// Scripted devices for tests: while a script is set, the keyboard, mouse, pad and window-focus queries
// answer from it instead of the window system, so a test can feed whole device frames without a window.

#include <cstdint>

#include "platform/input/keyboard.h"
#include "platform/input/pad.h"

namespace platform {

struct ScriptedDevices {
  bool windowActive = true;
  uint8_t keys[KEY_TABLE_SIZE] = {};
  int mouseX = 0, mouseY = 0;  // game-screen pixels
  int mouseButtons = 0;        // MouseButtonBit flags
  int wheel = 0;               // notches; ReadMouseWheel takes them and leaves 0
  bool cursorVisible = true;   // follows SetCursorVisible
  bool padPresent = false;
  uint32_t padBits = 0;
  PadState pad;
  bool padXInput = false;  // GetPadXState succeeds
  PadXState padX;
  int padType = -1;  // PadType; -1 without a pad
  double padDeadZone = 0.35;  // follows SetPadDeadZone
};

// Answers the device queries from `devices` (owned by the caller) until called with nullptr.
void SetScriptedDevices(ScriptedDevices* devices);
ScriptedDevices* GetScriptedDevices();

}  // namespace platform
