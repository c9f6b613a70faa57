/*
 * Runs one input update on the shared gInput: it reads the devices, fills the held inputs either
 * from live play or from the replay record, and then derives edges, directions and key repeat in
 * the same way for both. What must survive from one update to the next is kept in gMemory. The
 * order of the steps matters, since later ones read fields that earlier ones have filled.
 * ResetInputFlags puts gInput back to a neutral state with all acceptance flags on.
 */
#include "state/input_state.h"

#include <cstring>

#include "platform/display/display.h"
#include "platform/input/pad.h"
#include "runtime/input_update.h"
#include "runtime/replay_record.h"
#include "state/zere_system.h"


namespace {

constexpr double PAD_DEAD_ZONE = 0.15;

// ResetInputFlags leaves this alone, so a direction held across a reset does not count as a new
// press.
InputMemory gMemory;

// Steps up to the stick: devices, acceptance, POV.
StickPolar ReadDevices(InputState& in, bool active) {
  in.padBits = 0;
  // Comes first: ReadAnalog needs the XInput result and padXState, and ReadPov takes the hat from
  // padState.
  bool xinput = input_steps::ReadPad(in, active);
  input_steps::ReadKeyboard(in, active);
  input_steps::ReadAnalog(in, active, xinput);
  input_steps::ReadPov(in, active);
  // Comes after ReadAnalog, which clears the keys of an inactive window; virtual keys merged in
  // earlier would be lost there.
  input_steps::ApplyKeyAcceptance(in);
  return input_steps::StickOf(in.stickX, in.stickY);
}

void LivePlay(InputState& in, bool active, StickPolar stick, bool record) {
  input_steps::LiveDirections(in, active, stick);
  input_steps::UpdateMouse(in, active, gMemory);
  input_steps::UpdateModifiers(in, active, gMemory);
  input_steps::LiveActions(in, active, gMemory);
  if (record) gReplay.Record(input_steps::InputByte(in));
}

// Play-back reproduces only the eight recorded inputs; the mouse and the key edges that live play would
// set read as nothing, so that a click or a key press of the last live update does not repeat every frame.
void ClearLiveOnlyInputs(InputState& in) {
  std::memset(in.mouseHeld, 0, sizeof(in.mouseHeld));
  std::memset(in.mousePressed, 0, sizeof(in.mousePressed));
  std::memset(in.mousePrevHeld, 0, sizeof(in.mousePrevHeld));
  in.wheel = in.mouseDeltaX = in.mouseDeltaY = 0;
  in.ctrlPressed = in.escapePressed = in.winKeyPressed = in.printKeyHeld = 0;
}

void Replay(InputState& in) {
  ClearLiveOnlyInputs(in);
  input_steps::ReplayDeviceActions(in);
  input_steps::SetFromInputByte(in, gReplay.NextInput());
}

}  // namespace

void InputState::Update() {
  InputState& in = gInput;
  // A report waiting inside play-back takes live input, so the player's own keys can dismiss it.
  const bool replay = gReplayMode && !InsideReportWait();
  // Leaves before anything is touched, so gInput keeps the values of the last update.
  if (replay && gReplayEndRequest) return;
  in.upHeld = in.downHeld = in.leftHeld = in.rightHeld = 0;
  in.ctrlHeld = in.shiftHeld = in.escapeHeld = 0;
  const bool active = platform::IsWindowActive();
  if (gMemory.setDeadZone) {
    platform::SetPadDeadZone(PAD_DEAD_ZONE);
    gMemory.setDeadZone = 0;
  }
  // The devices are read in play-back too, but the stick result is then unused.
  StickPolar stick = ReadDevices(in, active);
  in.direction = in.direction4 = 0;
  if (replay)
    Replay(in);
  else
    LivePlay(in, active, stick, !gReplayMode);
  input_steps::ActionEdges(in, gMemory);
  input_steps::ResolveDirections(in, gMemory);
  input_steps::ApplyKeyRepeat(in, gMemory);
  input_steps::UpdateFunctionKeys(in, active, gMemory);
  // Virtual inputs last for one update, so they are cleared only after the steps that read them.
  input_steps::ClearVirtualInputs(in);
  // Shift before storing. ReadWheel needs both flags set, so the wheel reads 0 in the first two
  // updates after the window becomes active again.
  gMemory.activeBefore[1] = gMemory.activeBefore[0];
  gMemory.activeBefore[0] = active;
}

void ResetInputFlags() {
  InputState& in = gInput;
  in.wheel = in.mouseDeltaX = in.mouseDeltaY = in.mousePrevX = in.mousePrevY = 0;
  in.confirmRepeat = in.cancelRepeat = 0;
  in.confirmHoldFrames = in.cancelHoldFrames = 0;
  in.axisUp = in.axisDown = in.axisLeft = in.axisRight = 0;
  std::memset(in.keys, 0, sizeof(in.keys));
  std::memset(in.prevKeys, 0, sizeof(in.prevKeys));
  in.printKeyHeld = 0;
  in.padBits = 0;
  input_steps::ClearVirtualInputs(in);
  std::memset(in.acceptKeys, 1, sizeof(in.acceptKeys));
  in.acceptConfirm = in.acceptCancel = in.acceptSub = 1;
  in.acceptUp = in.acceptDown = in.acceptLeft = in.acceptRight = 1;
  in.playerConfirm = in.playerCancel = in.playerSub = 1;
  in.playerUp = in.playerDown = in.playerLeft = in.playerRight = 1;
  in.acceptMouse = in.acceptPad = 1;
  in.escapeHeld = in.escapePressed = 0;
  in.povUsable = 1;
  // -1 lies outside the POV sectors of the direction table, so the hat holds nothing until it is
  // read.
  in.pov = in.povLastCardinal = in.pov4 = -1;
  in.stickX = in.stickY = in.rightStickX = in.rightStickY = 0;
  in.leftTrigger = in.rightTrigger = in.axisZ = 0;
  in.rawRx = in.rawRy = in.rawRz = 0;
}
