/*
 * Assigns, reads back and names the configured keys and pad buttons. Keyboard slots store the key
 * code itself, while pad slots store a button mask, so pad values are converted on the way in and
 * searched for on the way out.
 */
#include "runtime/key_config.h"

#include <array>
#include <cstdint>
#include <string>

#include "messages/translate.h"
#include "state/key_codes.h"
#include "runtime/key_names.h"
#include "runtime/runtime_error.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

constexpr int SLOT_COUNT = 3;

bool IsSlot(int slot) { return slot >= 0 && slot < SLOT_COUNT; }

std::array<int32_t, 3>& Slots(Zere_System& system, bool keyboard) {
  return keyboard ? system.keySlots : system.padSlots;
}

void ReportOutOfRange(bool keyboard) {
  if (!gTestPlay) return;
  if (keyboard)
    ShowRuntimeError(true, TranslateText(u"ERROR:キー設定(キーボード)で範囲外(100～355外)の値を与えました"), "", "");
  else
    ShowRuntimeError(true, TranslateText(u"ERROR:キー設定(パッド)で範囲外(301～320外)の値を与えました"), "", "");
}

// The button number 1..20 of a pad mask with exactly one button bit, else 0.
int PadButtonOfMask(int32_t mask) {
  // The whole mask is compared, so 0 or a mask with several buttons matches nothing.
  for (int code = PAD_CODE_FIRST; code <= PAD_CODE_LAST; ++code)
    if (static_cast<uint32_t>(mask) == PadCodeBit(code)) return code - PAD_CODE_FIRST + 1;
  return 0;
}

}  // namespace

void AssignKeyConfig(int code, int slot, bool keyboard, Zere_System* system) {
  if (keyboard ? !IsKeyCode(code) : !IsPadCode(code)) {
    ReportOutOfRange(keyboard);
    return;
  }
  // Unlike a bad code, a bad slot is ignored without a report.
  if (!IsSlot(slot)) return;
  std::array<int32_t, 3>& slots = Slots(system ? *system : gSystem, keyboard);
  const int32_t value = keyboard ? code : static_cast<int32_t>(PadCodeBit(code));
  // Swapping keeps one key from serving two slots: with 144, 145, 146, assigning 145 to slot 0
  // gives 145, 144, 146. This must run before the slot is overwritten, as it hands on the old
  // value.
  for (int other = 0; other < SLOT_COUNT; ++other)
    if (other != slot && slots[other] == value) slots[other] = slots[slot];
  slots[slot] = value;
}

int GetKeyConfigCode(int slot, bool keyboard, Zere_System* system) {
  if (!IsSlot(slot)) return 0;
  const Zere_System& source = system ? *system : gSystem;
  if (keyboard) return source.keySlots[slot];
  const int button = PadButtonOfMask(source.padSlots[slot]);
  // Button 5 gives code 305.
  return button ? PAD_CODE_FIRST + button - 1 : 0;
}

std::string BuildKeyConfigName(int slot, bool keyboard) {
  if (!IsSlot(slot)) return {};
  if (keyboard) {
    // A loaded slot can hold any value; only key codes have names, and the subtraction cannot overflow.
    const int32_t code = gSystem.keySlots[slot];
    return GetKeyName(IsKeyCode(code) ? code - KEY_CODE_BASE : -1);
  }
  const int button = PadButtonOfMask(gSystem.padSlots[slot]);
  if (!button) return {};
  std::u16string key = u"ボタン";
  for (char digit : std::to_string(button)) key += static_cast<char16_t>(digit);
  return TranslateText(key);
}
