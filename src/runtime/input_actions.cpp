// The action inputs of the input update: modifiers, confirm / cancel / sub / button 11 from fixed keys and
// the configured slots, the input byte of the record, edges and hold counters, function keys, and the end
// of the one-update virtual inputs.

#include <cstring>

#include "runtime/input_update.h"
#include "state/key_codes.h"
#include "state/zere_system.h"

namespace input_steps {
namespace {

constexpr uint32_t PAD_BUTTON11_BIT = 0x4000;

// The codes index in.keys without a range check, so callers must pass codes that lie inside the
// table.
bool AnyKey(const InputState& in, std::initializer_list<int> scanCodes) {
  for (int scan : scanCodes)
    if (in.keys[scan]) return true;
  return false;
}

// The configured key of a slot is down; a slot outside the key codes matches no key.
bool SlotKey(const InputState& in, int slot) {
  const int32_t code = gSystem.keySlots[slot];
  return IsKeyCode(code) && in.keys[code - KEY_CODE_BASE];
}

// A pad slot holds a bit mask, not a button number: a slot of 0 matches nothing, and one with
// several bits matches when any of them is down.
bool SlotPad(const InputState& in, int slot) {
  return (in.padBits & static_cast<uint32_t>(gSystem.padSlots[slot])) != 0;
}

struct FunctionKey {
  int scanCode;
  uint8_t InputState::*held;
  uint8_t InputState::*pressed;
};

// The position in this table is also the index into memory.functionKeys, so each key must keep one
// row for its remembered state. F9 stands before F8, so the row cannot be worked out from the
// key's number.
constexpr FunctionKey kFunctionKeys[11] = {
    {60, &InputState::f2Held, &InputState::f2Pressed},   {61, &InputState::f3Held, &InputState::f3Pressed},
    {62, &InputState::f4Held, &InputState::f4Pressed},   {63, &InputState::f5Held, &InputState::f5Pressed},
    {64, &InputState::f6Held, &InputState::f6Pressed},   {65, &InputState::f7Held, &InputState::f7Pressed},
    {67, &InputState::f9Held, &InputState::f9Pressed},   {66, &InputState::f8Held, &InputState::f8Pressed},
    {68, &InputState::f10Held, &InputState::f10Pressed}, {87, &InputState::f11Held, &InputState::f11Pressed},
    {88, &InputState::f12Held, &InputState::f12Pressed},
};

}  // namespace

// Ctrl, Shift and the print keys count only while `active` is set. The Super key is read from
// rawKeys whatever `active` says.
void UpdateModifiers(InputState& in, bool active, InputMemory& memory) {
  in.ctrlHeld = active && AnyKey(in, {157, 29});
  in.shiftHeld = active && AnyKey(in, {42, 54});
  in.printKeyHeld = active && AnyKey(in, {183, 70, 197});
  in.ctrlPressed = Edge(in.ctrlHeld, memory.ctrl);
  in.winKeyHeld = in.rawKeys[219] || in.rawKeys[220];
  in.winKeyPressed = Edge(in.winKeyHeld, memory.winKey);
}

// A virtual input counts even when its acceptance flag is off; pad, slot and fixed keys need the
// flag. Slots 0, 1 and 2 belong to confirm, cancel and sub.
void LiveActions(InputState& in, bool active, InputMemory& memory) {
  in.escapePressed = 0;
  in.deviceHeld[ACTION_CONFIRM] =
      in.virtualConfirm ||
      (in.acceptConfirm && (SlotPad(in, 0) || SlotKey(in, 0) || AnyKey(in, {28, 57, 156})));
  in.deviceHeld[ACTION_CANCEL] =
      in.virtualCancel ||
      (in.acceptCancel && (SlotPad(in, 1) || SlotKey(in, 1) || AnyKey(in, {82, 210, 1, 14})));
  in.deviceHeld[ACTION_SUB] =
      in.virtualSub || (in.acceptSub && (SlotPad(in, 2) || AnyKey(in, {42, 54}) || SlotKey(in, 2)));
  in.deviceHeld[ACTION_BUTTON11] = active && (in.padBits & PAD_BUTTON11_BIT);
  in.escapeHeld = in.keys[1];
  in.escapePressed = Edge(in.escapeHeld, memory.escape);
  // In live play the game's actions are the devices' own; in play-back SetFromInputByte fills
  // actionHeld instead.
  std::memcpy(in.actionHeld, in.deviceHeld, sizeof(in.actionHeld));
}

// In play-back the devices still tell the play loop about the real confirm and cancel keys.
void ReplayDeviceActions(InputState& in) {
  // Neither acceptance flags nor virtual inputs are consulted, and only deviceHeld is written, so
  // the recorded actions in actionHeld stay untouched.
  in.deviceHeld[ACTION_CONFIRM] = SlotPad(in, 0) || SlotKey(in, 0) || AnyKey(in, {28, 57});
  in.deviceHeld[ACTION_CANCEL] = SlotPad(in, 1) || SlotKey(in, 1) || AnyKey(in, {82, 210, 148, 1, 14});
  in.deviceHeld[ACTION_SUB] = SlotPad(in, 2) || AnyKey(in, {42, 54}) || SlotKey(in, 2);
  in.deviceHeld[ACTION_BUTTON11] = 0;
}

// Bits 0 to 3 are up, down, left and right, bits 4 to 7 the four device actions. Up together with
// action 0 gives 1 + 16 = 17.
uint8_t InputByte(const InputState& in) {
  const uint8_t flags[8] = {in.upHeld, in.downHeld, in.leftHeld, in.rightHeld,
                            in.deviceHeld[0], in.deviceHeld[1], in.deviceHeld[2], in.deviceHeld[3]};
  uint8_t inputByte = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (flags[bit]) inputByte |= uint8_t(1u << bit);
  return inputByte;
}

// The reverse of InputByte, except that the actions go to actionHeld. All eight flags are written,
// so a bit that is 0 releases its input: 17 leaves just up and action 0 held.
void SetFromInputByte(InputState& in, uint8_t inputByte) {
  uint8_t* flags[8] = {&in.upHeld,       &in.downHeld,     &in.leftHeld,     &in.rightHeld,
                       &in.actionHeld[0], &in.actionHeld[1], &in.actionHeld[2], &in.actionHeld[3]};
  for (int bit = 0; bit < 8; ++bit) *flags[bit] = (inputByte >> bit) & 1;
}

// Needs actionHeld already filled for this update. A confirm held for three updates counts 1, 2, 3
// and falls to 0 on the first update without it.
void ActionEdges(InputState& in, InputMemory& memory) {
  for (int a = 0; a < 4; ++a) in.actionPressed[a] = Edge(in.actionHeld[a], memory.action[a]);
  in.confirmHoldFrames = in.actionHeld[ACTION_CONFIRM] ? in.confirmHoldFrames + 1 : 0;
  in.cancelHoldFrames = in.actionHeld[ACTION_CANCEL] ? in.cancelHoldFrames + 1 : 0;
}

// With `active` off every key reads as up, which also reaches the remembered state through Edge.
void UpdateFunctionKeys(InputState& in, bool active, InputMemory& memory) {
  for (int k = 0; k < 11; ++k) {
    const FunctionKey& key = kFunctionKeys[k];
    in.*key.held = active && in.keys[key.scanCode];
    in.*key.pressed = Edge(in.*key.held, memory.functionKeys[k]);
  }
}

// Must run after the steps that read the virtual inputs, such as LiveActions, or a request would
// be lost before it took effect. The mouse position and the wheel are reset to VIRTUAL_NONE and
// not to 0, which could be a real value.
void ClearVirtualInputs(InputState& in) {
  in.virtualConfirm = in.virtualCancel = in.virtualSub = 0;
  in.virtualUp = in.virtualDown = in.virtualLeft = in.virtualRight = 0;
  std::memset(in.virtualKeys, 0, sizeof(in.virtualKeys));
  in.virtualMouseLeft = in.virtualMouseMiddle = in.virtualMouseRight = in.virtualWheelSet = 0;
  in.virtualMouseX = in.virtualMouseY = in.virtualWheel = VIRTUAL_NONE;
}

}  // namespace input_steps
