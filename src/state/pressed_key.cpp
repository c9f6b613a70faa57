/*
 * Finds one pressed key or pad button in gInput, the lowest code winning. The caller keeps lastKey
 * and lastPad between calls. A suppressed key is skipped and the scan goes on, but a suppressed
 * pad button ends the search with 0.
 */
#include "state/pressed_key.h"

#include "state/key_codes.h"
#include "state/input_state.h"

namespace {

constexpr int SCAN_FIRST = 2;
constexpr int SCAN_LAST = 146;
constexpr int PAD_SCAN_LAST = 315;

// Keys the scan never reports: Backspace, Enter, both Shifts, Space, Caps Lock, Kana.
bool SkippedByScan(int scanCode) {
  switch (scanCode) {
    case 14: case 28: case 42: case 54: case 57: case 58: case 112: return true;
    default: return false;
  }
}

bool PadCodeDown(int code) { return (gInput.padBits & PadCodeBit(code)) != 0; }

}  // namespace

int GetPressedKeyCode(bool remember, bool newOnly, int& lastKey, int code) {
  // Scan codes start at 2, so after this 0 only prevKeys filters held keys.
  if (remember) lastKey = 0;
  // A single-key test ignores newOnly, so a held key is reported on each call: code 130 reads
  // keys[30].
  if (IsKeyCode(code)) return gInput.keys[code - KEY_CODE_BASE] == 1 ? code : 0;
  const bool onlyNew = remember || newOnly;
  for (int scan = SCAN_FIRST; scan <= SCAN_LAST; ++scan) {
    if (!gInput.keys[scan] || SkippedByScan(scan)) continue;
    if (onlyNew && (scan == lastKey || gInput.prevKeys[scan])) continue;
    if (onlyNew) lastKey = remember ? scan : 0;
    return scan + KEY_CODE_BASE;
  }
  lastKey = 0;
  return 0;
}

int GetPressedPadCode(bool remember, bool newOnly, int& lastPad, int code) {
  if (!remember && !newOnly) lastPad = 0;
  // Code 300 also lands here and yields 0 instead of starting a scan, as do 316 to 320.
  if (code >= PAD_CODE_FIRST - 1 && code <= PAD_CODE_LAST) {
    if (code >= PAD_CODE_FIRST && code <= PAD_SCAN_LAST && PadCodeDown(code)) {
      // lastPad stays set, so the button remains suppressed while held.
      if (lastPad == code) return 0;
      lastPad = remember ? code : 0;
      return code;
    }
    lastPad = 0;
    return 0;
  }
  for (int pad = PAD_CODE_FIRST; pad <= PAD_SCAN_LAST; ++pad) {
    if (!PadCodeDown(pad)) continue;
    // With lastPad 303 and both 303 and 305 down, the result is 0, not 305.
    if (pad == lastPad) return 0;
    lastPad = remember ? pad : 0;
    return pad;
  }
  lastPad = 0;
  return 0;
}
