#pragma once
// The one record through which the game reads the keyboard, pad 1 and the mouse (gInput), refreshed by
// InputState::Update once per play-loop pass and inside the modal waits; everything else only reads it.

#include <cstdint>

#include "platform/input/pad.h"

constexpr int32_t VIRTUAL_NONE = -1000;  // no virtual cursor position or wheel

// Indexes of deviceHeld, actionHeld and actionPressed.
enum ActionInput { ACTION_CONFIRM = 0, ACTION_CANCEL = 1, ACTION_SUB = 2, ACTION_BUTTON11 = 3 };
// Indexes of the mouse button arrays.
enum MouseIndex { MOUSE_LEFT = 0, MOUSE_RIGHT = 1, MOUSE_MIDDLE = 2 };

struct InputState {
  uint8_t mousePrevHeld[3];
  uint8_t upHeld, downHeld, leftHeld, rightHeld;
  uint8_t ctrlHeld, shiftHeld;
  uint8_t ctrlPressed;
  uint8_t upPressed, downPressed, leftPressed, rightPressed;
  uint8_t axisUp, axisDown, axisLeft, axisRight;  // each axis resolved to the side pressed later
  uint8_t dir4Up, dir4Down, dir4Left, dir4Right;  // one-hot choice behind direction4
  uint8_t mouseHeld[3];
  uint8_t mousePressed[3];
  int32_t mouseX, mouseY;  // game pixels, clamped to the screen
  int32_t direction;  // numeric-keypad digit, 0 none
  int32_t direction4;  // 8, 2, 4, 6 or 0
  int32_t direction4Pressed;
  int32_t direction4Repeat;  // what menus move by
  int32_t directionChanged;
  int32_t directionRepeat;
  int32_t wheel;
  int32_t mouseDeltaX, mouseDeltaY;
  int32_t vertical, verticalPressed, verticalRepeat;  // 8, 2 or 0
  int32_t horizontal, horizontalPressed, horizontalRepeat;  // 4, 6 or 0
  uint8_t deviceHeld[4];  // ActionInput held on the devices
  uint8_t actionHeld[4];  // what the game sees (recorded values in replay mode)
  uint8_t actionPressed[4];
  uint8_t f2Held, f2Pressed, f3Held, f3Pressed, f4Held, f4Pressed, f5Held, f5Pressed, f6Held, f6Pressed;
  uint8_t f7Held, f7Pressed, f9Held, f9Pressed, f8Held, f8Pressed, f10Held, f10Pressed, f11Held, f11Pressed;
  uint8_t f12Held, f12Pressed;
  uint8_t printKeyHeld;  // Print Screen, Scroll Lock or Pause
  int32_t mousePrevX, mousePrevY;
  int32_t mouseScreenX, mouseScreenY;  // as the kit reported it, before clamping and scaling
  uint8_t keys[256];  // accepted or virtually pressed keys by scan code
  uint8_t rawKeys[256];  // the kit's table without acceptance, read also while inactive
  uint8_t prevKeys[256];
  uint8_t confirmRepeat, cancelRepeat;
  int32_t confirmHoldFrames, cancelHoldFrames;
  uint32_t padBits;  // pad 1 bits; 0x4000 / 0x8000 for an XInput pad's triggers
  uint8_t virtualConfirm, virtualCancel, virtualSub, virtualUp, virtualDown, virtualLeft, virtualRight;
  uint8_t virtualKeys[256];
  uint8_t virtualMouseLeft, virtualMouseMiddle, virtualMouseRight, virtualWheelSet;
  int32_t virtualMouseX, virtualMouseY, virtualWheel;
  uint8_t acceptKeys[256];
  uint8_t acceptConfirm, acceptCancel, acceptSub, acceptUp, acceptDown, acceptLeft, acceptRight;
  uint8_t playerConfirm, playerCancel, playerSub, playerUp, playerDown, playerLeft, playerRight;
  uint8_t acceptMouse, acceptPad;
  uint8_t escapeHeld, escapePressed;
  uint8_t povUsable;
  uint8_t winKeyHeld, winKeyPressed;
  platform::PadState padState;
  platform::PadXState padXState;
  uint8_t virtualEnter;
  int32_t pov;  // POV 0 of pad 1, -1 centred or not read
  int32_t povLastCardinal;
  int32_t pov4;  // 0, 9000, 18000, 27000; -1 when the pad is not read
  int32_t stickX, stickY;
  int32_t rightStickX, rightStickY;
  int32_t leftTrigger, rightTrigger;  // 0..1000, -1 when unavailable
  int32_t axisZ;
  int32_t rawRx, rawRy, rawRz;

  // Refreshes gInput from the devices (or, in replay mode, the eight game inputs from gReplay).
  static void Update();
};

extern InputState gInput;

// Restores the acceptance defaults and clears the virtual inputs and several per-update values.
void ResetInputFlags();
