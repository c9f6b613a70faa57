/*
 * Imitates input and window-system messages by putting hand-made SDL events into SDL's queue, so
 * they take the same way through the message pump as real ones and have no effect until it runs.
 * The pad is different: AttachVirtualPad registers a virtual joystick with SDL, the setters change
 * its state, and SDL itself makes the events from that. One pad exists at a time, and
 * DetachVirtualPad gives back what attaching took.
 */
#include "platform/event_injection.h"

#include <SDL.h>

#include <cstring>

#include "platform/input/scan_codes.h"
#include "platform/internal/main_window.h"

namespace platform {
namespace {

// 0 stands for no window; SDL gives no window that ID.
Uint32 MainWindowId() {
  SDL_Window* window = internal::MainSdlWindow();
  return window ? SDL_GetWindowID(window) : 0;
}

// Only the event is made: SDL's own keyboard state, as SDL_GetKeyboardState reports it, does not
// change.
void PushKey(SDL_Scancode code, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = MainWindowId();
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = code;
  event.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&event);
}

// Copies at most `size` - 1 bytes of whole UTF-8 characters; returns the bytes taken.
size_t CopyWholeCharacters(char* out, size_t size, const std::string& text, size_t from) {
  // One byte stays free for the terminator. The loop below backs up while the first byte left out
  // is a continuation byte: of eleven 3-byte characters and a 32-byte buffer, 31 bytes would fit,
  // but the cut moves back to 30 and the eleventh waits for the next call.
  size_t n = std::min(size - 1, text.size() - from);
  if (from + n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[from + n]) & 0xC0) == 0x80) --n;
  if (n == 0 && from < text.size()) n = 1;  // a malformed run still moves on
  std::memcpy(out, text.data() + from, n);
  out[n] = '\0';
  return n;
}

void PushWindowEvent(SDL_WindowEventID kind, int data1, int data2) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = MainWindowId();
  event.window.event = kind;
  event.window.data1 = data1;
  event.window.data2 = data2;
  SDL_PushEvent(&event);
}

struct VirtualPad {
  // Negative while no pad is attached, which is what DetachVirtualPad checks.
  int deviceIndex = -1;
  SDL_Joystick* joystick = nullptr;
};

VirtualPad& Pad() {
  static VirtualPad pad;
  return pad;
}

}  // namespace

void PushQuitEvent() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

// Takes SDL's key names, such as "Left Shift"; an unknown name queues nothing.
bool PushKeyEvent(const std::string& keyName, bool down) {
  SDL_Scancode code = SDL_GetScancodeFromName(keyName.c_str());
  if (code == SDL_SCANCODE_UNKNOWN) return false;
  PushKey(code, down);
  return true;
}

bool PushScanCodeEvent(int kitScanCode, bool down) {
  // The same kit code can mean another key under another keyboard layout.
  int code = SdlScancodeFromKit(kitScanCode, CurrentKeyboardLayout());
  if (code == SDL_SCANCODE_UNKNOWN) return false;
  PushKey(static_cast<SDL_Scancode>(code), down);
  return true;
}

void PushMouseMotion(int windowX, int windowY) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = MainWindowId();
  event.motion.x = windowX;
  event.motion.y = windowY;
  SDL_PushEvent(&event);
}

bool PushMouseButton(int buttonBit, bool down, int windowX, int windowY) {
  // Takes one button at a time: a combination such as 3 matches none and is refused.
  Uint8 button = buttonBit == 1   ? SDL_BUTTON_LEFT
                 : buttonBit == 2 ? SDL_BUTTON_RIGHT
                 : buttonBit == 4 ? SDL_BUTTON_MIDDLE
                                  : 0;
  if (!button) return false;
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = MainWindowId();
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = windowX;
  event.button.y = windowY;
  SDL_PushEvent(&event);
  return true;
}

void PushMouseWheel(int notches) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = MainWindowId();
  event.wheel.y = notches;
  // SDL fills both fields for a real wheel, so a reader of either sees the same notches.
  event.wheel.preciseY = float(notches);
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&event);
}

void PushTextInput(const std::string& utf8) {
  // Text longer than one event's buffer goes out as several events in order; empty text sends
  // none.
  for (size_t from = 0; from < utf8.size();) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = MainWindowId();
    from += CopyWholeCharacters(event.text.text, sizeof(event.text.text), utf8, from);
    SDL_PushEvent(&event);
  }
}

void PushTextEditing(const std::string& utf8, int cursor) {
  SDL_Event event{};
  event.edit.windowID = MainWindowId();
  // The terminator has to fit as well, so a text exactly as long as the buffer already takes the
  // long form. The window ID set above holds for both forms, which share their first fields.
  if (utf8.size() < sizeof(event.edit.text)) {
    event.type = SDL_TEXTEDITING;
    CopyWholeCharacters(event.edit.text, sizeof(event.edit.text), utf8, 0);
    event.edit.start = cursor;
  } else {
    // As the input method sends a long composition; the pump releases the text.
    event.type = SDL_TEXTEDITING_EXT;
    // The event outlives this call, so it needs a heap copy of its own.
    event.editExt.text = SDL_strdup(utf8.c_str());
    event.editExt.start = cursor;
  }
  // An event that was not queued reaches no receiver, so its copy is freed here.
  if (SDL_PushEvent(&event) <= 0 && event.type == SDL_TEXTEDITING_EXT) SDL_free(event.editExt.text);
}

void PushTouch(int action, long long fingerId, float x, float y) {
  SDL_Event event{};
  // Any action other than down or up counts as a move.
  event.type = action == TOUCH_DOWN ? SDL_FINGERDOWN : action == TOUCH_UP ? SDL_FINGERUP : SDL_FINGERMOTION;
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = fingerId;
  event.tfinger.x = x;
  event.tfinger.y = y;
  event.tfinger.pressure = 1.0f;
  event.tfinger.windowID = MainWindowId();
  SDL_PushEvent(&event);
}

void PushDeviceReset() {
  SDL_Event event{};
  event.type = SDL_RENDER_DEVICE_RESET;
  SDL_PushEvent(&event);
}

void PushWindowFocus(bool gained) {
  PushWindowEvent(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST, 0, 0);
}

// Only reports a size; the real window keeps its own. The display code still follows it: 1280 for
// a 640-pixel screen makes the magnification 2.
void PushWindowResize(int width, int height) { PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, width, height); }

bool AttachVirtualPad(bool gameController, int axes, int buttons, int hats, int vendorId, int productId) {
  DetachVirtualPad();
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) != 0) return false;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = gameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
  // A game controller gets SDL's full set of axes and buttons and no hats; the counts passed in
  // matter only for a plain joystick.
  desc.naxes = Uint16(gameController ? SDL_CONTROLLER_AXIS_MAX : axes);
  desc.nbuttons = Uint16(gameController ? SDL_CONTROLLER_BUTTON_MAX : buttons);
  desc.nhats = Uint16(gameController ? 0 : hats);
  desc.vendor_id = Uint16(vendorId);
  desc.product_id = Uint16(productId);
  desc.name = "Zere Test Pad";
  int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) {
    // SDL counts subsystem starts, so each successful one needs its own stop, here or in
    // DetachVirtualPad.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    return false;
  }
  // Stored before opening, so that DetachVirtualPad can still remove the device if the open fails.
  Pad().deviceIndex = index;
  Pad().joystick = SDL_JoystickOpen(index);
  return Pad().joystick != nullptr;
}

void DetachVirtualPad() {
  VirtualPad& pad = Pad();
  // Makes a second call, or one before any attach, do nothing.
  if (pad.deviceIndex < 0) return;
  if (pad.joystick) SDL_JoystickClose(pad.joystick);
  SDL_JoystickDetachVirtual(pad.deviceIndex);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
  pad = VirtualPad{};
}

void SetVirtualPadAxis(int axis, int value) {
  // Values must lie within -32768 to 32767. Unlike a button, the change is reported only at SDL's
  // next joystick update.
  if (Pad().joystick) SDL_JoystickSetVirtualAxis(Pad().joystick, axis, Sint16(value));
}

void SetVirtualPadButton(int button, bool down) {
  if (!Pad().joystick) return;
  SDL_JoystickSetVirtualButton(Pad().joystick, button, down ? 1 : 0);
  // Reported at once, as a real pad reports each change: a press and release before the next pump are two
  // events, not a state that never changed.
  SDL_JoystickUpdate();
}

void SetVirtualPadHat(int hat, int bits) {
  // The bits are SDL's hat directions and can be joined: up (1) and right (2) make 3.
  if (Pad().joystick) SDL_JoystickSetVirtualHat(Pad().joystick, hat, Uint8(bits));
}

}  // namespace platform
