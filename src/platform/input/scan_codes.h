#pragma once
// The kit's keyboard scan codes (DirectInput-style numbers 0..255) and their SDL scancodes.

#include <string>

namespace platform {

// Scan codes the rest of the runtime names.
enum KitScanCode {
  KIT_KEY_ESCAPE = 1,
  KIT_KEY_BACK = 14,
  KIT_KEY_RETURN = 28,
  KIT_KEY_LCONTROL = 29,
  KIT_KEY_LSHIFT = 42,
  KIT_KEY_RSHIFT = 54,
  KIT_KEY_SPACE = 57,
  KIT_KEY_SCROLL = 70,
  KIT_KEY_CIRCUMFLEX = 144,
  KIT_KEY_AT = 145,
  KIT_KEY_COLON = 146,
  KIT_KEY_NUMPADENTER = 156,
  KIT_KEY_RCONTROL = 157,
  KIT_KEY_SYSRQ = 183,  // Print Screen
  KIT_KEY_PAUSE = 197,
  KIT_KEY_UP = 200,
  KIT_KEY_LEFT = 203,
  KIT_KEY_RIGHT = 205,
  KIT_KEY_DOWN = 208,
};

// Layout of the keyboard: the Japanese layout types other characters on some keys and the kit numbers those
// keys by what they type.
enum KeyboardLayout { LAYOUT_US = 0, LAYOUT_JAPANESE = 1 };

// Kit scan code of an SDL scancode under a layout; 0 when the key has none.
int KitScanCodeFromSdl(int sdlScancode, KeyboardLayout layout);
// SDL scancode that gives a kit scan code under a layout; 0 (SDL_SCANCODE_UNKNOWN) when none does.
int SdlScancodeFromKit(int kitScanCode, KeyboardLayout layout);

// The same by SDL's name of the key ("Return", "Left Ctrl", "Keypad 8" ...); 0 for an unknown name.
int KitScanCodeFromKeyName(const std::string& name, KeyboardLayout layout);

// The layout of the keyboard SDL reports now (Japanese when the key right of P types "@").
KeyboardLayout CurrentKeyboardLayout();

}  // namespace platform
