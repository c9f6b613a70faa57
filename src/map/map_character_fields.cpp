// What the variable store reaches of the live map: the current map number and the fields of the map
// events and the party. Registered by the live map, which sits above the store.

#include "variables/character_fields.h"
#include "map/map_character_fields.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "state/saturate.h"

namespace {

Zere_Character* Find(CharacterRef who) {
  if (who.party) {
    if (who.number == 0) return &gPlayer;
    const size_t k = size_t(who.number - 1);
    return who.number > 0 && k < gPlayer.followers.size() ? &gPlayer.followers[k] : nullptr;
  }
  const int32_t index = gMap.FindEvent(who.number);
  return index >= 0 ? &gMap.events[size_t(index)] : nullptr;
}

int32_t ReadField(CharacterRef who, int32_t field) {
  const Zere_Character& c = *Find(who);
  switch (field) {
    case FIELD_X: return c.x;
    case FIELD_Y: return c.y;
    case FIELD_HEIGHT: return c.height;
    case FIELD_SHADOW: return c.optionBytes.empty() ? 0 : c.optionBytes[0];
    case FIELD_DIRECTION: return c.direction;
    case FIELD_SHIFT_X: return c.shiftX;
    case FIELD_SHIFT_Y: return c.shiftY;
    default: return 0;
  }
}

void WriteField(CharacterRef who, int32_t field, int32_t value) {
  Zere_Character& c = *Find(who);
  if (!who.party && (field == FIELD_SHADOW || field == FIELD_DIRECTION)) c.Refresh(1);
  switch (field) {
    case FIELD_X:
      c.x = value;
      c.NotePositionChange();
      break;
    case FIELD_Y:
      c.y = value;
      c.NotePositionChange();
      break;
    case FIELD_HEIGHT: c.height = value; break;
    case FIELD_SHADOW:
      if (c.optionBytes.empty()) c.optionBytes.resize(1);
      c.optionBytes[0] = uint8_t(value);
      break;
    case FIELD_DIRECTION:
      c.direction = int16_t(NormalizeDirection(value, !who.party, c.eightDirectionSheet));
      break;
    // A shift moves by pixels from the current one: half-tiles are crossed and walls stop it.
    case FIELD_SHIFT_X: c.ShiftPixels(SaturateToInt32(int64_t{value} - c.shiftX), 0); break;
    case FIELD_SHIFT_Y: c.ShiftPixels(0, SaturateToInt32(int64_t{value} - c.shiftY)); break;
    default: break;
  }
}

void WriteGraphic(CharacterRef who, const std::string& file) {
  Zere_Character& c = *Find(who);
  if (!who.party) c.Refresh(1);
  c.SetGraphic(file);
}

}  // namespace

void RegisterMapCharacterFields() {
  gCharacterFields.currentMapId = [] { return gMap.mapId; };
  gCharacterFields.exists = [](CharacterRef who) { return Find(who) != nullptr; };
  gCharacterFields.read = &ReadField;
  gCharacterFields.write = &WriteField;
  gCharacterFields.readGraphic = [](CharacterRef who) { return Find(who)->graphic; };
  gCharacterFields.writeGraphic = &WriteGraphic;
}
