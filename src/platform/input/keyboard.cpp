/*
 * Keeps a table of held keys, indexed by the kit's scan codes, and a latch of fresh presses beside
 * it, both fed by SDL events. StartKeyboard resets them, picks the layout and registers OnEvent;
 * Stop undoes this at shutdown. GetKeyboardTable merges the held keys with the latched presses,
 * while IsKeyDown looks at the held keys alone. While a script is set, both read its table
 * instead.
 */
#include "platform/input/keyboard.h"

#include <SDL.h>

#include <bitset>
#include <cstring>

#include "platform/input/scan_codes.h"
#include "platform/input/scripted_devices.h"
#include "platform/internal/main_window.h"
#include "platform/internal/press_latch.h"
#include "platform/internal/services.h"

namespace platform {
namespace {

struct KeyboardState {
  uint8_t keys[KEY_TABLE_SIZE] = {};
  internal::PressLatch<KEY_TABLE_SIZE> presses;
  KeyboardLayout layout = LAYOUT_US;
  int listener = 0;
};

KeyboardState& State() {
  static KeyboardState state;
  return state;
}

void OnEvent(const SDL_Event& event, void*) {
  KeyboardState& s = State();
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The layout takes part in the lookup; a key that comes back as 0 is dropped.
      if (int code = KitScanCodeFromSdl(event.key.keysym.scancode, s.layout)) {
        s.keys[code] = event.type == SDL_KEYDOWN ? 1 : 0;
        // Holding a key makes SDL send repeated downs. Latching those would show the key as down
        // for one more read after its release.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) s.presses.Press(size_t(code));
      }
      break;
    case SDL_KEYMAPCHANGED:
      s.layout = CurrentKeyboardLayout();
      break;
    case SDL_WINDOWEVENT:
      // Keys released while another window has the focus never report their release here.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        std::memset(s.keys, 0, sizeof(s.keys));
        s.presses.Clear();
      }
      break;
    default:
      break;
  }
}

void Stop() {
  internal::RemoveEventListener(State().listener);
  State() = KeyboardState{};
}

// The scripted table while a script is set, else the one the events keep.
const uint8_t* CurrentKeys() {
  if (ScriptedDevices* script = GetScriptedDevices()) return script->keys;
  return State().keys;
}

}  // namespace

void GetKeyboardTable(uint8_t* table) {
  std::memcpy(table, CurrentKeys(), KEY_TABLE_SIZE);
  if (GetScriptedDevices()) return;
  // A key that went down and up between two reads is 0 in the table and 1 here, so the OR turns it
  // on.
  const std::bitset<KEY_TABLE_SIZE> tapped = State().presses.Take();
  for (int i = 0; i < KEY_TABLE_SIZE; ++i) table[i] |= uint8_t(tapped[size_t(i)]);
}

bool IsKeyDown(int scanCode) {
  return scanCode >= 0 && scanCode < KEY_TABLE_SIZE && CurrentKeys()[scanCode] != 0;
}

bool IsPrintScreenDown() { return IsKeyDown(KIT_KEY_SYSRQ); }

namespace internal {

void StartKeyboard() {
  KeyboardState& s = State();
  s = KeyboardState{};
  s.layout = CurrentKeyboardLayout();
  s.listener = AddEventListener(OnEvent, nullptr);
  AddShutdownHandler(Stop);
}

}  // namespace internal
}  // namespace platform
