/*
 * Copies the acceptance flags between gInput and a flat byte array in Zere_System, in either
 * direction. Both functions use the same table and offsets, so a change to the layout must be made
 * in both or a saved game puts flags back in the wrong places.
 */
#include "runtime/input_acceptance.h"

#include <cstring>

#include "state/input_state.h"
#include "state/zere_system.h"

namespace {

// The flags in the input state's own order (the numbering of SAVED_ACCEPTANCE_FLAGS): the seven basic
// inputs, their seven player flags, the mouse, the pad.
constexpr uint8_t InputState::*kFlags[16] = {
    &InputState::acceptConfirm, &InputState::acceptCancel, &InputState::acceptSub,     &InputState::acceptUp,
    &InputState::acceptDown,    &InputState::acceptLeft,   &InputState::acceptRight,   &InputState::playerConfirm,
    &InputState::playerCancel,  &InputState::playerSub,    &InputState::playerUp,      &InputState::playerDown,
    &InputState::playerLeft,    &InputState::playerRight,  &InputState::acceptMouse,   &InputState::acceptPad,
};
// The layout of the 272 bytes: 14 flags at 0 to 13, the 256 key bytes at 14 to 269, the mouse at
// 270 and the pad at 271. The assertion stops the build when the parts no longer add up.
constexpr int KEYS_OFFSET = static_cast<int>(SAVED_ACCEPTANCE_FLAGS.size());
constexpr int MOUSE_OFFSET = KEYS_OFFSET + 256;
constexpr int PAD_OFFSET = MOUSE_OFFSET + 1;
static_assert(PAD_OFFSET + 1 == INPUT_ACCEPTANCE_BYTES);

}  // namespace

void StoreInputAcceptance(Zere_System& system) {
  uint8_t* out = system.savedInputAcceptance.data();
  // SAVED_ACCEPTANCE_FLAGS gives, for each saved position, the index into kFlags; the saved order
  // may therefore differ from the table's.
  for (int i = 0; i < KEYS_OFFSET; ++i) out[i] = gInput.*kFlags[SAVED_ACCEPTANCE_FLAGS[i]];
  std::memcpy(out + KEYS_OFFSET, gInput.acceptKeys, sizeof(gInput.acceptKeys));
  out[MOUSE_OFFSET] = gInput.*kFlags[14];
  out[PAD_OFFSET] = gInput.*kFlags[15];
}

void RestoreInputAcceptance(const Zere_System& system) {
  const uint8_t* in = system.savedInputAcceptance.data();
  for (int i = 0; i < KEYS_OFFSET; ++i) gInput.*kFlags[SAVED_ACCEPTANCE_FLAGS[i]] = in[i];
  std::memcpy(gInput.acceptKeys, in + KEYS_OFFSET, sizeof(gInput.acceptKeys));
  gInput.*kFlags[14] = in[MOUSE_OFFSET];
  gInput.*kFlags[15] = in[PAD_OFFSET];
}
