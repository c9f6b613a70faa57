// The input commands: 123 key input, one input read into a variable at once or waited for frame by frame
// (PollKeyInput runs from Update while `waitingForKey` is set); 125 simulated input; 126 input acceptance.

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdlib>

#include "interpreter/common_event_optimizer.h"
#include "interpreter/zere_interpreter.h"
#include "platform/input/touch.h"
#include "state/input_state.h"
#include "state/key_codes.h"
#include "state/pressed_key.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// Reads player input for events, and lets events fake or refuse input. CommandKeyInput decodes an
// option word and either polls at once or starts a wait; PollKeyInput looks the command up again
// in the list, picks a reader by the kind bits and stores the reader's result in the command's
// variable. While waiting, a result of 0 means nothing has happened yet and keeps the wait going.
// The readers share gInput, and CommandSimulateInput and CommandInputAcceptance write their flags
// into that same state, both driven by one table of the basic inputs.
enum KeyInputKind { KIND_BASIC = 0, KIND_KEYBOARD, KIND_PAD, KIND_MOUSE, KIND_AXES, KIND_HAT, KIND_TOUCH };
constexpr int32_t kOptConfirm = 1 << 4, kOptCancel = 1 << 5, kOptSub = 1 << 6, kOptWait = 1 << 7;
constexpr int32_t kOptSpecificCode = 1 << 12;
constexpr int32_t kPadScanLast = 315;
constexpr double kPi = 3.1415926535;

// 0 right, 900 down, 1800 left, 2700 up (y grows downwards); 0 at rest.
int32_t StickAngle(int32_t x, int32_t y) {
  if (x == 0 && y == 0) return 0;
  // atan2(x, -y) measures from up, so adding 2700 turns the circle to start at right. Stick right:
  // 900 + 2700 = 3600, which wraps to 0; stick down: 1800 + 2700 = 4500, which wraps to 900. The
  // sum is at least 900, so the remainder is not negative.
  return (2700 + int32_t(std::atan2(double(x), double(-y)) * 1800.0 / kPi)) % 3600;
}

// Squares are taken in double because large axis values could overflow 32 bits; the root is cut,
// not rounded, so (1000, 1000) gives 1414.
int32_t StickMagnitude(int32_t x, int32_t y) { return int32_t(std::sqrt(double(x) * x + double(y) * y)); }

// Axis values do not depend on waiting: a wait ends on the first poll where the chosen value is
// not 0.
int32_t PadAxis(int32_t sub) {
  const InputState& in = gInput;
  switch (sub) {
    case 1: return in.stickY;
    case 2: return in.stickX;
    case 3: return StickAngle(in.stickX, in.stickY);
    case 4: return StickMagnitude(in.stickX, in.stickY);
    case 5: return in.rightStickY;
    case 6: return in.rightStickX;
    case 7: return StickAngle(in.rightStickX, in.rightStickY);
    case 8: return StickMagnitude(in.rightStickX, in.rightStickY);
    case 9: return in.leftTrigger;
    case 10: return in.rightTrigger;
    case 11: return in.axisZ;
    case 12: return in.rawRx;
    case 13: return in.rawRy;
    case 14: return in.rawRz;
    default: return 0;
  }
}

// The hat in hundredths of a degree (-1 centred).
int32_t HatDirection(int32_t sub) {
  const int32_t v = gInput.pov;
  if (v == -1) return 0;
  // The ranges share their ends, so a diagonal belongs to both neighbours: 4500 is up and right,
  // 22500 is down and left.
  const bool up = v <= 4500 || v >= 31500, down = v >= 13500 && v <= 22500;
  const bool left = v >= 22500 && v <= 31500, right = v >= 4500 && v <= 13500;
  switch (sub) {
    case 1:
      switch (gInput.pov4) {
        case 0: return 8;
        case 9000: return 6;
        case 18000: return 2;
        case 27000: return 4;
        default: return 0;
      }
    case 2: {
      static constexpr int32_t kNumpad[8] = {8, 9, 6, 3, 2, 1, 4, 7};
      // Only exact multiples of 45 degrees count: 13500 / 4500 = 3 gives 3, down-right on the
      // numpad, while 13600 gives 0.
      return v % 4500 == 0 && v / 4500 < 8 ? kNumpad[v / 4500] : 0;
    }
    case 3: return up ? 8 : 0;
    case 4: return down ? 2 : 0;
    case 5: return left ? 4 : 0;
    case 6: return right ? 6 : 0;
    case 7: return down ? 2 : up ? 8 : 0;
    case 8: return left ? 4 : right ? 6 : 0;
    default: return 0;
  }
}

int32_t MouseInput(int32_t sub, bool waiting) {
  // A wait needs a new press, so a button already held when it began does not end it; a read at
  // once takes the held state.
  const uint8_t* buttons = waiting ? gInput.mousePressed : gInput.mouseHeld;
  switch (sub) {
    case 0: return buttons[MOUSE_LEFT] ? 20 : buttons[MOUSE_RIGHT] ? 21 : buttons[MOUSE_MIDDLE] ? 22 : 0;
    case 1: return gInput.mouseX;
    case 2: return gInput.mouseY;
    case 3: return gInput.wheel;
    default: return 0;
  }
}

int32_t TouchInput(int32_t sub, int32_t index) {
  int x = 0, y = 0;
  int64_t id = 0;
  // A missing touch point gives -1, not 0, because 0 is a valid coordinate. Since -1 is not 0, it
  // also ends a wait.
  if (index < 0 || index >= platform::GetTouchCount() || !platform::GetTouchPoint(index, &x, &y, &id)) return -1;
  // Window pixels become game pixels, with the divisor kept at 1 or more: at scale 2, x = 301
  // reads as 150.
  const int32_t scale = std::max(gScreenScale, 1);
  switch (sub) {
    case 1: return std::clamp(x / scale, 0, gScreenWidth / scale);
    case 2: return std::clamp(y / scale, 0, gScreenHeight / scale);
    // The 64-bit touch id is made positive and capped so that it fits a 32-bit variable and cannot
    // be taken for the -1 of a missing point.
    case 3: return int32_t(std::min<int64_t>(std::llabs(id), INT32_MAX));
    default: return -1;
  }
}

// The directions of the basic kind: held values at once, repeat values while waiting.
int32_t BasicDirection(int32_t sub, bool waiting, bool blocked) {
  const InputState& in = gInput;
  const uint8_t held[4] = {in.upHeld, in.downHeld, in.leftHeld, in.rightHeld};
  const uint8_t pressed[4] = {in.upPressed, in.downPressed, in.leftPressed, in.rightPressed};
  static constexpr int32_t kSingle[4] = {8, 2, 4, 6};
  if (sub >= 3 && sub <= 6) {
    // Subs 3 to 6 are up, down, left and right alone: sub 5 gives k = 2, the left key, which
    // reports 4.
    const int k = sub - 3;
    if (!waiting) return held[k] ? kSingle[k] : 0;
    const bool repeat = held[k] && in.direction4Repeat != 0 && !blocked;
    // A fresh press counts even when blocked; only the repeat of a held key is held back.
    return repeat || pressed[k] ? kSingle[k] : 0;
  }
  if (waiting && blocked) return 0;
  switch (sub) {
    case 1: return waiting ? in.direction4Repeat : in.direction4;
    case 2: return waiting ? in.directionRepeat : in.direction;
    case 7: return waiting ? in.verticalRepeat : in.vertical;
    case 8: return waiting ? in.horizontalRepeat : in.horizontal;
    default: return 0;
  }
}

// The confirm (10), cancel (11) and sub (12) keys in that order, then the directions.
int32_t BasicInput(int32_t options, bool waiting) {
  const InputState& in = gInput;
  const bool confirmRepeats = gSystem.keyInputSettingA == 1, cancelRepeats = gSystem.keyInputSettingB == 1;
  // A held confirm key that is set to repeat holds back the repeats of the cancel key and the
  // directions, so one key repeats at a time.
  const bool confirmBlocks = (options & kOptConfirm) && confirmRepeats && in.actionHeld[ACTION_CONFIRM];
  const bool blocked = confirmBlocks || ((options & kOptCancel) && cancelRepeats && in.actionHeld[ACTION_CANCEL]);
  if (options & kOptConfirm) {
    const bool down = waiting ? in.actionPressed[ACTION_CONFIRM] || (confirmRepeats && in.confirmRepeat)
                              : in.actionHeld[ACTION_CONFIRM];
    if (down) return 10;
  }
  if (options & kOptCancel) {
    const bool down = waiting ? in.actionPressed[ACTION_CANCEL] || (cancelRepeats && in.cancelRepeat && !confirmBlocks)
                              : in.actionHeld[ACTION_CANCEL];
    if (down) return 11;
  }
  // The sub key has no repeat setting, so during a wait only a new press counts.
  if ((options & kOptSub) && (waiting ? in.actionPressed[ACTION_SUB] : in.actionHeld[ACTION_SUB])) return 12;
  return BasicDirection(options & 0xF, waiting, blocked);
}

int32_t FirstPadButtonDown() {
  for (int32_t code = PAD_CODE_FIRST; code <= kPadScanLast; ++code) {
    // With several buttons down the lowest code wins; 0 means none is down.
    if (gInput.padBits & PadCodeBit(code)) return code;
  }
  return 0;
}

}  // namespace

bool Zere_Interpreter::CommandKeyInput() {
  const EventCommand& c = *currentCommand;
  const int32_t options = c.Arg(2);
  // The specific code needs both its option bit and a fourth argument; otherwise 0 is stored, so
  // no code is left over from an earlier command.
  keyInputCode = (options & kOptSpecificCode) && c.args.size() >= 4 ? ArgValue(3) : 0;
  if (!(options & kOptWait)) {
    PollKeyInput();
    return true;
  }
  waitingForKey = 1;
  const int32_t kind = (options >> 8) & 0xF;
  // The keyboard result is dropped here, as no variable is written when a wait starts. For the
  // pad, the button already down is noted in lastPadCode, which later polls hand to
  // GetPressedPadCode.
  if (kind == KIND_KEYBOARD) GetPressedKeyCode(true, false, lastKeyCode, 0);
  if (kind == KIND_PAD) lastPadCode = FirstPadButtonDown();
  return true;
}

void Zere_Interpreter::PollKeyInput() {
  // Returning here leaves `waitingForKey` as it is, so a wait resumes once the halt or the text
  // input is over.
  if (gEventsHalted || gSystem.textInputState == 1) return;
  const bool waiting = waitingForKey != 0;
  // During a wait `line` has already moved past the command, so the command sits one line before
  // it; a read at once runs while `line` is still on it.
  const int32_t at = waiting ? line - 1 : line;
  if (!commands || at < 0 || size_t(at) >= commands->size()) {
    waitingForKey = 0;  // the list went away under the wait (damaged data): nothing to read
    return;
  }
  const EventCommand& c = (*commands)[size_t(at)];
  // Bits 0-3 are the sub, bit 7 the wait and bits 8-11 the kind: 0x383 is kind 3 (mouse), waiting,
  // sub 3 (wheel).
  const int32_t options = c.Arg(2), sub = options & 0xF;
  int32_t result = 0;
  switch ((options >> 8) & 0xF) {
    case KIND_BASIC: result = BasicInput(options, waiting); break;
    case KIND_KEYBOARD: result = GetPressedKeyCode(false, waiting, lastKeyCode, keyInputCode); break;
    case KIND_PAD: result = GetPressedPadCode(false, waiting, lastPadCode, keyInputCode); break;
    case KIND_MOUSE: result = MouseInput(sub, waiting); break;
    case KIND_AXES: result = PadAxis(sub); break;
    case KIND_HAT: result = HatDirection(sub); break;
    case KIND_TOUCH: result = TouchInput(sub, GetValue(c.Arg(3))); break;
    default: break;
  }
  // Only a wait ignores 0; a read at once stores it, so the variable shows that nothing was
  // pressed.
  if (waiting && result == 0) return;
  SetValue(c.Arg(1), result);
  waitingForKey = 0;
}

namespace {

enum SimulatedKind { SIM_BASIC = 0, SIM_KEY = 1, SIM_MOUSE = 2 };
constexpr int32_t kBitConfirm = 0x1, kBitCancel = 0x2, kBitSub = 0x4;
constexpr int32_t kBitDown = 0x10, kBitLeft = 0x20, kBitRight = 0x40, kBitUp = 0x80;
constexpr int32_t kMouseLeft = 0x1, kMouseRight = 0x2, kMouseMiddle = 0x4, kMouseCursor = 0x8, kMouseWheel = 0x10;
enum AcceptanceTarget { TARGET_ONE_KEY = 0, TARGET_MOUSE = 1, TARGET_PAD = 2, TARGET_ALL = 3 };
constexpr int32_t kAcceptanceOff = 0x100;
constexpr int32_t kAllKeys = -1;

// The cast to unsigned keeps the shift from copying the sign bit: 0xF0000000 gives 15, not -1.
int32_t OptionKind(int32_t word) { return int32_t(uint32_t(word) >> 28); }

// Codes outside the 256 keys are moved to the nearest end, so the index stays within 0-255: base +
// 300 gives 255.
int32_t KeyScanCode(int32_t code) { return std::clamp(code, KEY_CODE_BASE, KEY_CODE_BASE + 255) - KEY_CODE_BASE; }

// The seven basic inputs with their bits: the simulated flag, the acceptance flag and the player's flag.
struct BasicInputFlags {
  int32_t bit;
  // Pointers to members let one loop reach the right flag of gInput for each row.
  uint8_t InputState::*simulated;
  uint8_t InputState::*accepted;
  uint8_t InputState::*player;
};
// Commands 125 and 126 both walk this table, so a row added or changed here affects both.
constexpr BasicInputFlags kBasicInputs[] = {
    {kBitConfirm, &InputState::virtualConfirm, &InputState::acceptConfirm, &InputState::playerConfirm},
    {kBitCancel, &InputState::virtualCancel, &InputState::acceptCancel, &InputState::playerCancel},
    {kBitSub, &InputState::virtualSub, &InputState::acceptSub, &InputState::playerSub},
    {kBitUp, &InputState::virtualUp, &InputState::acceptUp, &InputState::playerUp},
    {kBitDown, &InputState::virtualDown, &InputState::acceptDown, &InputState::playerDown},
    {kBitLeft, &InputState::virtualLeft, &InputState::acceptLeft, &InputState::playerLeft},
    {kBitRight, &InputState::virtualRight, &InputState::acceptRight, &InputState::playerRight},
};

}  // namespace

void Zere_Interpreter::CommandSimulateInput() {
  const int32_t word = currentCommand->Arg(1);
  InputState& in = gInput;
  switch (OptionKind(word)) {
    case SIM_BASIC:
      for (const BasicInputFlags& f : kBasicInputs) {
        // Flags are only set here, never cleared, so several commands can add up their inputs.
        if (word & f.bit) in.*f.simulated = 1;
      }
      return;
    case SIM_KEY: in.virtualKeys[KeyScanCode(ArgValue(2))] = 1; return;
    case SIM_MOUSE:
      if (word & kMouseLeft) in.virtualMouseLeft = 1;
      if (word & kMouseRight) in.virtualMouseRight = 1;
      if (word & kMouseMiddle) in.virtualMouseMiddle = 1;
      // The cursor and the wheel both read argument 2; with both bits set, one value serves as x
      // and as wheel amount.
      if (word & kMouseCursor) in.virtualMouseX = ArgValue(2), in.virtualMouseY = ArgValue(3);
      // The separate flag tells a simulated wheel value of 0 from no simulated wheel.
      if (word & kMouseWheel) in.virtualWheelSet = 1, in.virtualWheel = ArgValue(2);
      return;
    default: return;
  }
}

void Zere_Interpreter::CommandInputAcceptance() {
  const int32_t word = currentCommand->Arg(1);
  InputState& in = gInput;
  if (OptionKind(word) == SIM_BASIC) {
    // Mode 0 accepted everywhere, 1 for events and windows only, 2 and 3 nowhere.
    const int32_t mode = (word >> 8) & 0x3;
    for (const BasicInputFlags& f : kBasicInputs) {
      // Inputs whose bit is not set keep their present flags, so separate commands can give each
      // input its own mode.
      if (!(word & f.bit)) continue;
      in.*f.accepted = mode <= 1 ? 1 : 0;
      // Word 0x181 names up and confirm in mode 1: both stay accepted, but their player flags
      // become 0.
      in.*f.player = mode == 0 ? 1 : 0;
    }
    return;
  }
  if (OptionKind(word) != 1) return;
  // The bit means off, so it is inverted: 0x10000103 gives 0 with target 3, which refuses keys,
  // mouse and pad together.
  const uint8_t on = (word & kAcceptanceOff) ? 0 : 1;
  const int32_t target = word & 0xF;
  if (target == TARGET_ONE_KEY) {
    // The raw argument is compared, so only a literal -1 means all keys; a variable holding -1
    // goes through KeyScanCode like any other code.
    if (currentCommand->Arg(2) == kAllKeys) {
      std::fill(std::begin(in.acceptKeys), std::end(in.acceptKeys), on);
    } else {
      in.acceptKeys[KeyScanCode(ArgValue(2))] = on;
    }
  }
  if (target == TARGET_ALL) std::fill(std::begin(in.acceptKeys), std::end(in.acceptKeys), on);
  if (target == TARGET_MOUSE || target == TARGET_ALL) in.acceptMouse = on;
  if (target == TARGET_PAD || target == TARGET_ALL) in.acceptPad = on;
}
