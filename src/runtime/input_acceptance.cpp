#include "runtime/input_acceptance.h"

#include <cstring>

#include "runtime/input_state.h"
#include "runtime/zere_system.h"

namespace {

// The saved order: each basic input with its player flag, then the keys, the mouse and the pad.
constexpr uint8_t InputState::*kBasicFlags[14] = {
    &InputState::acceptConfirm, &InputState::playerConfirm, &InputState::acceptCancel, &InputState::playerCancel,
    &InputState::acceptSub,     &InputState::playerSub,     &InputState::acceptDown,   &InputState::playerDown,
    &InputState::acceptLeft,    &InputState::playerLeft,    &InputState::acceptRight,  &InputState::playerRight,
    &InputState::acceptUp,      &InputState::playerUp,
};
constexpr int KEYS_OFFSET = 14;
constexpr int MOUSE_OFFSET = KEYS_OFFSET + 256;
constexpr int PAD_OFFSET = MOUSE_OFFSET + 1;
static_assert(PAD_OFFSET + 1 == INPUT_ACCEPTANCE_BYTES);

}  // namespace

void StoreInputAcceptance(Zere_System& system) {
  uint8_t* out = system.savedInputAcceptance.data();
  for (int i = 0; i < KEYS_OFFSET; ++i) out[i] = gInput.*kBasicFlags[i];
  std::memcpy(out + KEYS_OFFSET, gInput.acceptKeys, sizeof(gInput.acceptKeys));
  out[MOUSE_OFFSET] = gInput.acceptMouse;
  out[PAD_OFFSET] = gInput.acceptPad;
}

void RestoreInputAcceptance(const Zere_System& system) {
  const uint8_t* in = system.savedInputAcceptance.data();
  for (int i = 0; i < KEYS_OFFSET; ++i) gInput.*kBasicFlags[i] = in[i];
  std::memcpy(gInput.acceptKeys, in + KEYS_OFFSET, sizeof(gInput.acceptKeys));
  gInput.acceptMouse = in[MOUSE_OFFSET];
  gInput.acceptPad = in[PAD_OFFSET];
}
