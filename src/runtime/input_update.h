#pragma once
// Internal to InputState::Update: what the update remembers between calls, and its steps in the order the
// update runs them (input_devices.cpp, input_mouse.cpp, input_actions.cpp, input_directions.cpp).

#include <cstdint>

#include "state/input_state.h"

// Kept between updates from the start of the run, never reset.
struct InputMemory {
  uint8_t up = 0, down = 0, left = 0, right = 0;  // the four directions, for their edges
  uint8_t action[4] = {};
  uint8_t ctrl = 0, escape = 0, winKey = 0;
  uint8_t functionKeys[11] = {};
  uint8_t activeBefore[2] = {};  // window active one and two updates ago
  int32_t count = 0;  // hold counter of `direction`
  int32_t direction = 0;
  uint8_t setDeadZone = 1;  // the pad dead zone is set in the first update
};

// The remembered flag takes the new value; true when the flag went from 0 to 1.
inline uint8_t Edge(uint8_t now, uint8_t& remembered) {
  uint8_t edge = now && !remembered;
  remembered = now;
  return edge;
}

// The left stick in tenths of a degree clockwise from the right, and its length.
struct StickPolar {
  int32_t angle = 0;
  int32_t magnitude = 0;
};

namespace input_steps {

// Pad bits and state; true for an XInput pad.
bool ReadPad(InputState& in, bool active);
void ReadKeyboard(InputState& in, bool active);
void ReadAnalog(InputState& in, bool active, bool xinput);
void ReadPov(InputState& in, bool active);
void ApplyKeyAcceptance(InputState& in);
StickPolar StickOf(int32_t x, int32_t y);

void LiveDirections(InputState& in, bool active, StickPolar stick);
void UpdateMouse(InputState& in, bool active, const InputMemory& memory);
void UpdateModifiers(InputState& in, bool active, InputMemory& memory);
void LiveActions(InputState& in, bool active, InputMemory& memory);
// The update's eight game inputs as an input byte of the record, and back.
uint8_t InputByte(const InputState& in);
void SetFromInputByte(InputState& in, uint8_t inputByte);
void ReplayDeviceActions(InputState& in);

void ActionEdges(InputState& in, InputMemory& memory);
void ResolveDirections(InputState& in, InputMemory& memory);
void ApplyKeyRepeat(InputState& in, InputMemory& memory);
void UpdateFunctionKeys(InputState& in, bool active, InputMemory& memory);
void ClearVirtualInputs(InputState& in);

}  // namespace input_steps
