// The device reads of the input update: pad, keyboard, analog values with the trigger mapping, the POV and
// the key acceptance.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/input/keyboard.h"
#include "platform/input/pad.h"
#include "runtime/input_update.h"
#include "state/zere_system.h"

namespace input_steps {
namespace {

constexpr uint32_t PAD_LEFT_TRIGGER_BIT = 0x4000;
constexpr uint32_t PAD_RIGHT_TRIGGER_BIT = 0x8000;
constexpr int XINPUT_TRIGGER_PRESSED = 10;  // of 255
constexpr int AXIS_FULL = 1000;
constexpr int BUTTON_7 = 6, BUTTON_8 = 7;
constexpr int SCAN_ENTER = 28;

bool PadReadable(const InputState& in, bool active) { return active && in.acceptPad; }

// Triggers of a pad that is not XInput, by its type, from buttons 7 and 8 and the rotation axes.
void MapTriggers(InputState& in, const platform::PadState& s) {
  const bool b7 = s.buttons[BUTTON_7] != 0, b8 = s.buttons[BUTTON_8] != 0;
  const int type = platform::GetPadType();
  if (type >= platform::PAD_TYPE_SWITCH_JOY_CON_L && type <= platform::PAD_TYPE_SWITCH_HORI_PAD) {
    in.leftTrigger = b7 ? AXIS_FULL : 0;
    in.rightTrigger = b8 ? AXIS_FULL : 0;
    return;
  }
  in.rightStickX = s.z;
  in.rightStickY = s.rz;
  if (type >= platform::PAD_TYPE_PS_DUAL_SHOCK_3 && type <= platform::PAD_TYPE_PS_DUAL_SENSE) {
    in.leftTrigger = b7 ? (s.rx + AXIS_FULL) / 2 : 0;
    in.rightTrigger = b8 ? (s.ry + AXIS_FULL) / 2 : 0;
    return;
  }
  in.leftTrigger = b7 ? (s.rx == 0 ? AXIS_FULL : s.rx) : 0;
  in.rightTrigger = b8 ? (s.ry == 0 ? AXIS_FULL : s.ry) : 0;
}

// The four-direction POV of a diagonal: the component that differs from the last pure direction.
void ResolvePov(InputState& in) {
  switch (in.pov) {
    case 4500: in.pov4 = in.povLastCardinal == 0 ? 9000 : 0; break;
    case 13500: in.pov4 = in.povLastCardinal == 18000 ? 9000 : 18000; break;
    case 22500: in.pov4 = in.povLastCardinal == 18000 ? 27000 : 18000; break;
    case 31500: in.pov4 = in.povLastCardinal == 0 ? 27000 : 0; break;
    default: break;
  }
}

}  // namespace

bool ReadPad(InputState& in, bool active) {
  // Read even when not used: the read takes the buttons tapped since the last one, which must not reach the
  // game once the pad is read again.
  const uint32_t bits = platform::GetPadBits();
  if (!PadReadable(in, active)) {
    // A cleared record: only the first hat reads centred, the others 0.
    in.padState = platform::PadState{};
    std::fill(std::begin(in.padState.pov) + 1, std::end(in.padState.pov), 0);
    return false;
  }
  in.padBits = bits;
  platform::GetPadState(&in.padState);
  const bool xinput = platform::GetPadXState(&in.padXState);
  if (xinput) {
    if (in.padXState.leftTrigger >= XINPUT_TRIGGER_PRESSED) in.padBits |= PAD_LEFT_TRIGGER_BIT;
    if (in.padXState.rightTrigger >= XINPUT_TRIGGER_PRESSED) in.padBits |= PAD_RIGHT_TRIGGER_BIT;
  }
  platform::GetPadState(&in.padState);
  if (in.padState.pov[0] == platform::PAD_POV_CENTRED) in.povUsable = 1;
  return xinput;
}

void ReadKeyboard(InputState& in, bool active) {
  std::memcpy(in.prevKeys, in.keys, sizeof(in.keys));
  // One read serves both tables: it takes the keys tapped since the last read, which a second read would
  // no longer see.
  platform::GetKeyboardTable(in.rawKeys);
  if (active)
    std::memcpy(in.keys, in.rawKeys, sizeof(in.keys));
  else
    std::memset(in.keys, 0, sizeof(in.keys));
}

void ReadAnalog(InputState& in, bool active, bool xinput) {
  if (!PadReadable(in, active)) {
    in.stickX = in.stickY = in.rightStickX = in.rightStickY = in.axisZ = 0;
    in.leftTrigger = in.rightTrigger = -1;
    if (!active) std::memset(in.keys, 0, sizeof(in.keys));  // only virtual keys reach an inactive window
    return;
  }
  platform::PadState s;
  platform::GetPadState(&s);
  in.stickX = s.x, in.stickY = s.y;
  in.rightStickX = s.rx, in.rightStickY = s.ry;
  in.axisZ = s.z;
  in.rawRx = s.rx, in.rawRy = s.ry, in.rawRz = s.rz;
  in.leftTrigger = in.rightTrigger = -1;
  if (xinput) {
    in.leftTrigger = in.padXState.leftTrigger * AXIS_FULL / 255;
    in.rightTrigger = in.padXState.rightTrigger * AXIS_FULL / 255;
  } else if (gSystem.padTriggerMapping >= 1) {
    MapTriggers(in, s);
  }
}

void ReadPov(InputState& in, bool active) {
  if (!PadReadable(in, active)) {
    in.padState.pov[0] = in.pov = in.povLastCardinal = in.pov4 = platform::PAD_POV_CENTRED;
    return;
  }
  in.pov = in.padState.pov[0];
  if (in.pov % 9000 == 0)
    in.povLastCardinal = in.pov4 = in.pov;
  else
    ResolvePov(in);
}

void ApplyKeyAcceptance(InputState& in) {
  for (int i = 0; i < platform::KEY_TABLE_SIZE; ++i)
    in.keys[i] = (in.keys[i] && in.acceptKeys[i]) || in.virtualKeys[i];
  in.virtualEnter = in.virtualKeys[SCAN_ENTER];
}

StickPolar StickOf(int32_t x, int32_t y) {
  constexpr double PI = 3.1415926535;
  const double turned = std::atan2(double(x), double(-y)) / -PI * 1800.0;
  StickPolar polar;
  polar.angle = (2700 - static_cast<int32_t>(std::trunc(turned))) % 3600;
  polar.magnitude = static_cast<int32_t>(std::sqrt(double(x) * x + double(y) * y));
  return polar;
}

}  // namespace input_steps
