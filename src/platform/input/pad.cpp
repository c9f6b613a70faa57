/*
 * Reads the first game device through SDL and presents it in three shapes: a DirectInput-style
 * record, a word of direction and button bits, and an XInput-style state for Xbox pads. Pad()
 * opens and drops the device on demand; KitType and FamilyOf then decide which axes and button
 * numbers a controller gets. OnEvent latches presses under the same numbers, so that GetPadBits
 * can add quick taps to what it polls. StartPad has to succeed first, as Pad() gives nothing until
 * then. While a script is set, the three states, the type and the dead zone come from it.
 */
#include "platform/input/pad.h"

#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/input/scripted_devices.h"
#include "platform/internal/main_window.h"
#include "platform/internal/press_latch.h"
#include "platform/internal/services.h"

namespace platform {
namespace {

// How each family of game controllers lays out its DirectInput-style state.
enum Family { FAMILY_GENERIC, FAMILY_XBOX, FAMILY_PLAYSTATION, FAMILY_SWITCH };

constexpr int TRIGGER_BUTTON_THRESHOLD = 3000;  // of 32767: a trigger past this counts as a button
// Together with the four directions they make 32 bits; the record's last four buttons have none.
constexpr int BIT_BUTTONS = 28;  // buttons 1-28 have a bit in GetPadBits

struct PadDevice {
  SDL_GameController* controller = nullptr;
  // For a game controller this is the controller's own joystick, borrowed from it and not closed
  // separately.
  SDL_Joystick* joystick = nullptr;
  // The instance id by which SDL's events name their device; -1 while no pad is open.
  SDL_JoystickID id = -1;
};

struct PadServiceState {
  bool started = false;
  PadDevice pad;
  internal::PressLatch<BIT_BUTTONS> presses;  // by index into the state record's buttons
  // The fraction of the travel read as 0, from 0 to 1. It outlives Stop.
  double deadZone = 0.35;
  int listener = 0;
};

PadServiceState& State() {
  static PadServiceState state;
  return state;
}

// Closing a controller also lets go of the joystick obtained from it, so just one of the two is
// closed. The latch is emptied because its numbers belong to the old device: a tap on it must not
// appear as a press on the next one.
void ClosePad() {
  PadDevice& pad = State().pad;
  if (pad.controller)
    SDL_GameControllerClose(pad.controller);
  else if (pad.joystick)
    SDL_JoystickClose(pad.joystick);
  pad = PadDevice{};
  State().presses.Clear();
}

// Pad 1 is the first device present; it is opened when first needed and dropped when it goes away.
PadDevice* Pad() {
  PadServiceState& s = State();
  if (!s.started) return nullptr;
  // The lost device is dropped first, so that the same call can open whichever device now stands
  // at index 0.
  if (s.pad.joystick && !SDL_JoystickGetAttached(s.pad.joystick)) ClosePad();
  if (!s.pad.joystick && SDL_NumJoysticks() > 0) {
    if (SDL_IsGameController(0)) {
      // When opening fails, `joystick` stays null: the caller gets nullptr and the next call tries
      // again.
      s.pad.controller = SDL_GameControllerOpen(0);
      if (s.pad.controller) s.pad.joystick = SDL_GameControllerGetJoystick(s.pad.controller);
    } else {
      s.pad.joystick = SDL_JoystickOpen(0);
    }
    if (s.pad.joystick) s.pad.id = SDL_JoystickInstanceID(s.pad.joystick);
  }
  return s.pad.joystick ? &s.pad : nullptr;
}

int KitType(const PadDevice& pad) {
  // A device that SDL opened as a plain joystick has no controller type; it ends in the generic
  // family.
  if (!pad.controller) return PAD_TYPE_UNKNOWN;
  switch (SDL_GameControllerGetType(pad.controller)) {
    case SDL_CONTROLLER_TYPE_XBOX360:
      return PAD_TYPE_XBOX_360;
    case SDL_CONTROLLER_TYPE_XBOXONE:
      return PAD_TYPE_XBOX_ONE;
    case SDL_CONTROLLER_TYPE_PS3:
      return PAD_TYPE_PS_DUAL_SHOCK_3;
    case SDL_CONTROLLER_TYPE_PS4:
      return PAD_TYPE_PS_DUAL_SHOCK_4;
    case SDL_CONTROLLER_TYPE_PS5:
      return PAD_TYPE_PS_DUAL_SENSE;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
      return PAD_TYPE_SWITCH_JOY_CON_L;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
      return PAD_TYPE_SWITCH_JOY_CON_R;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: {
      // SDL's type does not single out the HORI pad, so the name decides.
      const char* name = SDL_GameControllerName(pad.controller);
      return name && std::strstr(name, "HORI") ? PAD_TYPE_SWITCH_HORI_PAD : PAD_TYPE_SWITCH_PRO_CON;
    }
    default:
      return PAD_TYPE_UNKNOWN;
  }
}

// Relies on the order of the PAD_TYPE values: the PlayStation types must be contiguous, and
// whatever lies at or above the left Joy-Con counts as Switch. Check these ranges when adding a
// type.
Family FamilyOf(int type) {
  if (type == PAD_TYPE_XBOX_360 || type == PAD_TYPE_XBOX_ONE) return FAMILY_XBOX;
  if (type >= PAD_TYPE_PS_DUAL_SHOCK_3 && type <= PAD_TYPE_PS_DUAL_SENSE) return FAMILY_PLAYSTATION;
  if (type >= PAD_TYPE_SWITCH_JOY_CON_L) return FAMILY_SWITCH;
  return FAMILY_GENERIC;
}

// -32768..32767 to -1000..1000, with the dead zone read as 0 and the rest of the travel stretched.
int ScaleAxis(int raw) {
  int v = std::clamp(raw * 1000 / 32767, -1000, 1000);
  int dead = int(State().deadZone * 1000);
  if (std::abs(v) <= dead) return 0;
  if (dead >= 1000) return 0;
  // Stretching makes the value start near 0 at the dead zone's edge instead of jumping. With a
  // dead zone of 0.35, a raw 16384 becomes 500, then (500 - 350) * 1000 / 650 = 230; full travel
  // still gives 1000.
  int stretched = (std::abs(v) - dead) * 1000 / (1000 - dead);
  return v < 0 ? -stretched : stretched;
}

// A trigger 0..32767 as -1000 (released) .. 1000 (pulled).
int TriggerAsAxis(int raw) { return std::clamp(raw * 2000 / 32767 - 1000, -1000, 1000); }

// Directions are in hundredths of a degree, clockwise from up. A combination that is none of the
// eight, such as left and right together, reads as centred.
int PovFromHat(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP:
      return 0;
    case SDL_HAT_RIGHTUP:
      return 4500;
    case SDL_HAT_RIGHT:
      return 9000;
    case SDL_HAT_RIGHTDOWN:
      return 13500;
    case SDL_HAT_DOWN:
      return 18000;
    case SDL_HAT_LEFTDOWN:
      return 22500;
    case SDL_HAT_LEFT:
      return 27000;
    case SDL_HAT_LEFTUP:
      return 31500;
    default:
      return PAD_POV_CENTRED;
  }
}

void ReadJoystick(SDL_Joystick* js, PadState* st) {
  // SDL's axis numbers map to the record's fields in this order. The counts below are capped to
  // what the record holds, and a negative count, SDL's sign of an error, simply runs no loop.
  int* axes[] = {&st->x, &st->y, &st->z, &st->rx, &st->ry, &st->rz, &st->slider[0], &st->slider[1]};
  int axisCount = std::min(SDL_JoystickNumAxes(js), 8);
  for (int i = 0; i < axisCount; ++i) *axes[i] = ScaleAxis(SDL_JoystickGetAxis(js, i));
  int hats = std::min(SDL_JoystickNumHats(js), 4);
  for (int i = 0; i < hats; ++i) st->pov[i] = PovFromHat(SDL_JoystickGetHat(js, i));
  int buttons = std::min(SDL_JoystickNumButtons(js), 32);
  // A held button is 128, the high bit that DirectInput sets; callers test for nonzero.
  for (int i = 0; i < buttons; ++i) st->buttons[i] = SDL_JoystickGetButton(js, i) ? 128 : 0;
}

// The length of the array that ButtonOrder fills. ReadController and PressedButton both size
// theirs by it.
constexpr int CONTROLLER_BUTTONS = 14;

// The controller's buttons in the order of the family's state record; INVALID where none (buttons 6 and 7
// are the triggers on every layout but the Xbox one).
void ButtonOrder(Family family, SDL_GameControllerButton* order) {
  using B = SDL_GameControllerButton;
  constexpr B A = SDL_CONTROLLER_BUTTON_A, Bb = SDL_CONTROLLER_BUTTON_B, X = SDL_CONTROLLER_BUTTON_X,
              Y = SDL_CONTROLLER_BUTTON_Y, NONE = SDL_CONTROLLER_BUTTON_INVALID;
  // Columns are the record's buttons 0 to 3. On a PlayStation pad button 0 is thus SDL's X, the
  // square, while on an Xbox pad it is A.
  const B face[][4] = {{A, Bb, X, Y}, {A, Bb, X, Y}, {X, A, Bb, Y}, {Bb, A, Y, X}};  // by Family
  // Button 13 by family: the touchpad click on PlayStation, SDL's MISC1 on Switch.
  const B extra[] = {NONE, NONE, SDL_CONTROLLER_BUTTON_TOUCHPAD, SDL_CONTROLLER_BUTTON_MISC1};
  std::copy_n(face[family], 4, order);
  order[4] = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
  order[5] = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
  const B tail[] = {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_LEFTSTICK,
                    SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE};
  const bool xbox = family == FAMILY_XBOX;
  // The tail fills only five places, so the rest must hold NONE beforehand. Xbox gets it at 6 to
  // 10, with 11 to 13 empty; the others get it at 8 to 12, which leaves 6 and 7 to the triggers
  // and 13 to the extra button.
  std::fill_n(order + 6, CONTROLLER_BUTTONS - 6, NONE);
  std::copy_n(tail, 5, order + (xbox ? 6 : 8));
  if (!xbox) order[13] = extra[family];
}

void ReadControllerAxes(SDL_GameController* gc, Family family, PadState* st) {
  auto axis = [gc](SDL_GameControllerAxis a) { return int(SDL_GameControllerGetAxis(gc, a)); };
  int lt = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), rt = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  int rightX = ScaleAxis(axis(SDL_CONTROLLER_AXIS_RIGHTX)),
      rightY = ScaleAxis(axis(SDL_CONTROLLER_AXIS_RIGHTY));
  st->x = ScaleAxis(axis(SDL_CONTROLLER_AXIS_LEFTX));
  st->y = ScaleAxis(axis(SDL_CONTROLLER_AXIS_LEFTY));
  switch (family) {
    case FAMILY_XBOX:  // both triggers on Z
      st->rx = rightX, st->ry = rightY;
      // The triggers pull against each other: the left one alone gives 1000, the right one alone
      // -1000, and both fully pulled cancel out to 0.
      st->z = std::clamp((lt - rt) * 1000 / 32767, -1000, 1000);
      break;
    case FAMILY_PLAYSTATION:
      st->z = rightX, st->rz = rightY;
      // At rest these axes read -1000 and not 0; a trigger pulled halfway, 16384, gives 0.
      st->rx = TriggerAsAxis(lt), st->ry = TriggerAsAxis(rt);
      break;
    case FAMILY_SWITCH:
      // No axis carries the triggers here; they appear just as buttons 6 and 7 below.
      st->rx = rightX, st->ry = rightY;
      break;
    default:
      st->z = rightX, st->rz = rightY;
      // Here a released trigger is 0 and a pulled one 1000, and the dead zone is not applied.
      st->rx = std::clamp(lt * 1000 / 32767, 0, 1000), st->ry = std::clamp(rt * 1000 / 32767, 0, 1000);
      break;
  }
  // On the Xbox layout 6 and 7 are Back and Start, already read by ReadController; writing the
  // triggers there would overwrite them.
  if (family != FAMILY_XBOX) {
    st->buttons[6] = lt > TRIGGER_BUTTON_THRESHOLD ? 128 : 0;
    st->buttons[7] = rt > TRIGGER_BUTTON_THRESHOLD ? 128 : 0;
  }
}

void ReadController(SDL_GameController* gc, Family family, PadState* st) {
  auto held = [gc](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(gc, b) != 0; };
  SDL_GameControllerButton order[CONTROLLER_BUTTONS];
  ButtonOrder(family, order);
  // Places without a button are skipped and keep the 0 of the record that GetPadState cleared.
  for (int i = 0; i < CONTROLLER_BUTTONS; ++i)
    if (order[i] != SDL_CONTROLLER_BUTTON_INVALID) st->buttons[i] = held(order[i]) ? 128 : 0;
  ReadControllerAxes(gc, family, st);
  // The D-pad's four buttons are joined into an SDL hat value so that PovFromHat serves both kinds
  // of device: up and right held together become 4500.
  Uint8 hat = (held(SDL_CONTROLLER_BUTTON_DPAD_UP) ? SDL_HAT_UP : 0) |
              (held(SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? SDL_HAT_DOWN : 0) |
              (held(SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? SDL_HAT_LEFT : 0) |
              (held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? SDL_HAT_RIGHT : 0);
  st->pov[0] = PovFromHat(hat);
}

// The index into the state record's buttons of a button of pad 1 that went down, or -1. A game controller
// numbers its buttons in the order of its family; a plain joystick reports its own numbers.
int PressedButton(const SDL_Event& event) {
  const PadDevice& pad = State().pad;
  // SDL also sends joystick events for a device opened as a controller. The test on `controller`
  // keeps those raw numbers out, as they differ from the family's order.
  if (event.type == SDL_JOYBUTTONDOWN && pad.joystick && !pad.controller && event.jbutton.which == pad.id)
    return event.jbutton.button;
  if (event.type != SDL_CONTROLLERBUTTONDOWN || !pad.controller || event.cbutton.which != pad.id) return -1;
  SDL_GameControllerButton order[CONTROLLER_BUTTONS];
  // The same order as in ReadController, so a latched index and a polled one mean the same button.
  ButtonOrder(FamilyOf(KitType(pad)), order);
  const auto pressed = SDL_GameControllerButton(event.cbutton.button);
  const auto at = std::find(std::begin(order), std::end(order), pressed);
  // D-pad buttons are not in the order and give -1. They reach GetPadBits through the POV, so a
  // tap on them is not latched.
  return at == std::end(order) ? -1 : int(at - order);
}

void OnEvent(const SDL_Event& event, void*) {
  if (int button = PressedButton(event); button >= 0) State().presses.Press(size_t(button));
  // On removal `which` is an instance id and can be compared with the pad's. On arrival it is a
  // device index instead, so Pad() is left to look at device 0 itself.
  if (event.type == SDL_JOYDEVICEREMOVED && event.jdevice.which == State().pad.id) ClosePad();
  // Opened at once: opening a controller sets its triggers to released until they next move.
  if (event.type == SDL_JOYDEVICEADDED) Pad();
}

void Stop() {
  PadServiceState& s = State();
  internal::RemoveEventListener(s.listener);
  // The device is closed while its subsystem is still running, and the subsystem is left only if
  // StartPad got it started.
  ClosePad();
  if (s.started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
  // The dead zone is a setting of the game and not of the device, so it is carried over the reset.
  double deadZone = s.deadZone;
  s = PadServiceState{};
  s.deadZone = deadZone;
}

}  // namespace

// SDL reports an error as a negative count, which reads as no pads.
int GetPadCount() { return State().started ? std::max(0, SDL_NumJoysticks()) : 0; }

bool GetPadState(PadState* state) {
  *state = PadState{};
  if (ScriptedDevices* script = GetScriptedDevices()) {
    if (script->padPresent) *state = script->pad;
    return script->padPresent;
  }
  PadDevice* pad = Pad();
  if (!pad) return false;
  if (pad->controller)
    ReadController(pad->controller, FamilyOf(KitType(*pad)), state);
  else
    ReadJoystick(pad->joystick, state);
  return true;
}

uint32_t GetPadBits() {
  if (ScriptedDevices* script = GetScriptedDevices()) return script->padPresent ? script->padBits : 0;
  // A button tapped quicker than a frame counts as held for one read.
  const std::bitset<BIT_BUTTONS> tapped = State().presses.Take();
  PadState st;
  if (!GetPadState(&st)) return 0;
  uint32_t bits = 0;
  int pov = st.pov[0];
  bool povSet = pov != PAD_POV_CENTRED;
  // The record's y grows downwards. Each direction spans its two neighbouring diagonals, so a POV
  // of 13500 sets both down and right, while up wraps round 0 and needs two ranges. Stick values
  // inside the dead zone are exactly 0, so comparing with 0 is enough.
  if (st.y > 0 || (povSet && pov >= 13500 && pov <= 22500)) bits |= PAD_DOWN;
  if (st.x < 0 || (povSet && pov >= 22500 && pov <= 31500)) bits |= PAD_LEFT;
  if (st.x > 0 || (povSet && pov >= 4500 && pov <= 13500)) bits |= PAD_RIGHT;
  if (st.y < 0 || (povSet && (pov <= 4500 || pov >= 31500))) bits |= PAD_UP;
  for (int i = 0; i < BIT_BUTTONS; ++i)
    if (st.buttons[i] || tapped[size_t(i)]) bits |= PAD_BUTTON_BIT << i;
  return bits;
}

bool GetPadXState(PadXState* state) {
  *state = PadXState{};
  if (ScriptedDevices* script = GetScriptedDevices()) {
    if (!script->padPresent || !script->padXInput) return false;
    *state = script->padX;
    return true;
  }
  PadDevice* pad = Pad();
  if (!pad || FamilyOf(KitType(*pad)) != FAMILY_XBOX) return false;
  // Not null here: KitType gives an Xbox type only to a pad that has a controller.
  SDL_GameController* gc = pad->controller;
  // Position i is bit i of XInput's button word. Places 10 and 11 have no button here and stay 0.
  static const SDL_GameControllerButton kOrder[16] = {SDL_CONTROLLER_BUTTON_DPAD_UP,
                                                      SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                      SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                                      SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                                                      SDL_CONTROLLER_BUTTON_START,
                                                      SDL_CONTROLLER_BUTTON_BACK,
                                                      SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                      SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                                      SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                      SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                      SDL_CONTROLLER_BUTTON_INVALID,
                                                      SDL_CONTROLLER_BUTTON_INVALID,
                                                      SDL_CONTROLLER_BUTTON_A,
                                                      SDL_CONTROLLER_BUTTON_B,
                                                      SDL_CONTROLLER_BUTTON_X,
                                                      SDL_CONTROLLER_BUTTON_Y};
  for (int i = 0; i < 16; ++i)
    if (kOrder[i] != SDL_CONTROLLER_BUTTON_INVALID)
      state->buttons[i] = SDL_GameControllerGetButton(gc, kOrder[i]);
  auto trigger = [gc](SDL_GameControllerAxis a) {
    // Scales 0..32767 to a byte: a trigger at 16384 gives 127.
    return uint8_t(std::clamp(SDL_GameControllerGetAxis(gc, a) * 255 / 32767, 0, 255));
  };
  // SDL's y axes grow downwards, XInput's upwards. Negating -32768 gives 32768, which does not fit
  // 16 bits, hence the clamp to 32767.
  auto upward = [](int v) { return int16_t(std::clamp(-v, -32768, 32767)); };
  state->leftTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  state->rightTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  // The sticks are passed on raw: the dead zone that GetPadState applies is left to the caller
  // here.
  state->thumbLX = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX);
  state->thumbLY = upward(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY));
  state->thumbRX = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTX);
  state->thumbRY = upward(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTY));
  return true;
}

// -1 means that no pad is present; a pad whose kind is not recognised gives PAD_TYPE_UNKNOWN.
int GetPadType() {
  if (ScriptedDevices* script = GetScriptedDevices()) return script->padPresent ? script->padType : -1;
  PadDevice* pad = Pad();
  return pad ? KitType(*pad) : -1;
}

std::string GetPadName() {
  PadDevice* pad = Pad();
  if (!pad) return {};
  const char* name =
      pad->controller ? SDL_GameControllerName(pad->controller) : SDL_JoystickName(pad->joystick);
  // SDL returns null for a device it has no name for, and a std::string must not be built from
  // null.
  return name ? name : "";
}

void SetPadDeadZone(double fraction) {
  // A fraction out of range is ignored and the former value stays.
  if (fraction < 0.0 || fraction > 1.0) return;
  // A script has a dead zone of its own, so a value set while it runs leaves the real pad's
  // setting alone.
  if (ScriptedDevices* script = GetScriptedDevices())
    script->padDeadZone = fraction;
  else
    State().deadZone = fraction;
}

double GetPadDeadZone() {
  if (ScriptedDevices* script = GetScriptedDevices()) return script->padDeadZone;
  return State().deadZone;
}

namespace internal {

void StartPad() {
  PadServiceState& s = State();
  // The game decides itself whether to read the pad while its window is inactive; and a window system
  // without focus (the offscreen driver) would hide every pad input otherwise.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // When this fails the listener is still added, but Pad() keeps returning nullptr and GetPadCount
  // 0.
  s.started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) == 0;
  s.listener = AddEventListener(OnEvent, nullptr);
  AddShutdownHandler(Stop);
}

}  // namespace internal
}  // namespace platform
