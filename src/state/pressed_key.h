#pragma once
// Which keyboard key or pad button is pressed, for the key-input command (over gInput).

// A keyboard key code 100..355 or 0. With `code` in 100..355 only that key is tested; otherwise the first
// key down among scan codes 2..146 (without Backspace, Enter, Shift, Space, Caps Lock and Kana), and with
// `remember` or `newOnly` only one that went down since the previous update and is not `lastKey` (a scan
// code, which `remember` sets to the key found).
int GetPressedKeyCode(bool remember, bool newOnly, int& lastKey, int code);

// A pad code 301..315 or 0, from gInput.padBits; `lastPad` is a pad code to suppress, set to the button
// found when `remember` is set.
int GetPressedPadCode(bool remember, bool newOnly, int& lastPad, int code);
