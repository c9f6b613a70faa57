#pragma once
// Pad 1 as the kit reports it: direction and button bits, a DirectInput-style state, an XInput-style state,
// its type and name, its dead zone.

#include <cstdint>
#include <string>

namespace platform {

// Direction bits of GetPadBits; button k (0-based) is PAD_BUTTON_BIT << k.
enum PadBit : uint32_t {
  PAD_DOWN = 0x1,
  PAD_LEFT = 0x2,
  PAD_RIGHT = 0x4,
  PAD_UP = 0x8,
  PAD_BUTTON_BIT = 0x10
};

constexpr int PAD_POV_CENTRED = -1;

// Axes -1000..1000 (y positive downward), POV in hundredths of a degree clockwise from up or -1,
// button bytes non-zero while down.
struct PadState {
  int x = 0, y = 0, z = 0;
  int rx = 0, ry = 0, rz = 0;
  int slider[2] = {};
  int pov[4] = {PAD_POV_CENTRED, PAD_POV_CENTRED, PAD_POV_CENTRED, PAD_POV_CENTRED};
  uint8_t buttons[32] = {};
};

// Button bytes in the order up, down, left, right, start, back, left thumb, right thumb, left shoulder,
// right shoulder, -, -, A, B, X, Y; triggers 0..255; thumbs -32768..32767 with y positive upward.
struct PadXState {
  uint8_t buttons[16] = {};
  uint8_t leftTrigger = 0, rightTrigger = 0;
  int16_t thumbLX = 0, thumbLY = 0, thumbRX = 0, thumbRY = 0;
};

// The kit's pad type numbers.
enum PadType {
  PAD_TYPE_UNKNOWN = 0,
  PAD_TYPE_XBOX_360 = 1,
  PAD_TYPE_XBOX_ONE = 2,
  PAD_TYPE_PS_DUAL_SHOCK_3 = 3,
  PAD_TYPE_PS_DUAL_SHOCK_4 = 4,
  PAD_TYPE_PS_DUAL_SENSE = 5,
  PAD_TYPE_SWITCH_JOY_CON_L = 6,
  PAD_TYPE_SWITCH_JOY_CON_R = 7,
  PAD_TYPE_SWITCH_PRO_CON = 8,
  PAD_TYPE_SWITCH_HORI_PAD = 9,
};

int GetPadCount();
// Bits of pad 1 (0 without a pad): directions from the left stick past the dead zone or the POV, buttons.
// A button pressed since the last call reads as down even when it is up again, so a tap quicker than a
// frame is seen once: read the bits once per input update.
uint32_t GetPadBits();
// Fills the state of pad 1; without a pad a zeroed state with centred POVs. Returns false without a pad.
bool GetPadState(PadState* state);
// Fills the XInput-style state; succeeds only for an Xbox-type pad.
bool GetPadXState(PadXState* state);
// PadType of pad 1, or -1 without a pad.
int GetPadType();
std::string GetPadName();
// Fraction 0..1 of each axis's travel that reads as 0 (default 0.35).
void SetPadDeadZone(double fraction);
double GetPadDeadZone();

}  // namespace platform
