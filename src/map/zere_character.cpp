/*
 * Sets up a character from the game-wide settings and changes its graphics and facing. The
 * constructor picks the sheet type and start pattern, then calls SetGraphic and ApplyZereSettings;
 * the latter can be called again later without touching the current pattern. The graphic setters
 * mark what has changed, for the scene controller or in layersChanged.
 */
#include "map/zere_character.h"

#include <algorithm>

#include "data/basic_data.h"
#include "map/character_settings.h"
#include "state/scene_controller.h"

Zere_Character::Zere_Character() {
  eightDirectionSheet = CharacterByte(BYTE_SHEET_DIRECTIONS) == 8 ? 1 : 0;
  // The middle pattern, counted from 0: 2 of five, else 1.
  pattern = CharacterByte(BYTE_ANIMATION_PATTERNS) == 5 ? 2 : 1;
  SetGraphic("");
  ApplyZereSettings();
}

void Zere_Character::ApplyZereSettings() {
  collisionUp = CharacterByte(BYTE_COLLISION_UP) == 1 ? 1 : 0;
  stepSize = CharacterByte(BYTE_STEP_SIZE) == 1 ? 2 : 1;
  const int32_t patterns = CharacterByte(BYTE_ANIMATION_PATTERNS);
  if (patterns == 3) basePattern = idlePattern = 1;
  if (patterns == 5) basePattern = idlePattern = 2;
}

void Zere_Character::SetGraphic(const std::string& file) {
  if (erased && !IsPartyMember()) return;
  graphic = file;
  graphicKind = 0;
  // The tests run in order and a later match wins, so "$.png" overrides the other two.
  if (file.find("T.png") != std::string::npos || file.find("T.PNG") != std::string::npos) graphicKind = 1;
  if (file.find("TX.png") != std::string::npos || file.find("TX.PNG") != std::string::npos) graphicKind = 2;
  if (file.find("$.png") != std::string::npos || file.find("$.PNG") != std::string::npos) graphicKind = -1;
  gSceneController.characterGraphicsDirty = 1;
}

void Zere_Character::SetLayeredGraphic(const std::string& file, int32_t slot) {
  if (erased && !IsPartyMember()) return;
  slot = std::clamp(slot, 1, 5);
  // Skipped slots get empty names; empty names at the end are trimmed below.
  if (layeredGraphics.size() < size_t(slot)) layeredGraphics.resize(size_t(slot));
  layeredGraphics[size_t(slot - 1)] = file;
  layersChanged = 1;
  while (!layeredGraphics.empty() && layeredGraphics.back().empty()) layeredGraphics.pop_back();
}

void Zere_Character::Face(int32_t d) {
  // An unchanged facing must not restart the count, which times the player's custom route in
  // MovePass.
  if (directionFixed || direction == d) return;
  direction = int16_t(d);
  framesSinceStep = 0;
}
