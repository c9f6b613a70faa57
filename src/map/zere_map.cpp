#include "map/zere_map.h"

#include "interpreter/character_fields.h"
#include "map/zere_player.h"

Zere_Map gMap;

void Zere_Map::Setup(int32_t id) { mapId = id; }  // stand-in: no map file is read yet
void Zere_Map::Update() {}
void Zere_Map::StartMapSound() {}
void Zere_Map::ReloadTileLayers(int32_t) {}

namespace {

// What the variable store reaches of the live map. The stand-in map has no events and the party is the
// player alone, with its position and direction.
bool CharacterExists(CharacterRef who) { return who.party && who.number == 0; }

int32_t ReadField(CharacterRef, int32_t field) {
  switch (field) {
    case FIELD_X: return gPlayer.x;
    case FIELD_Y: return gPlayer.y;
    case FIELD_DIRECTION: return gPlayer.direction;
    default: return 0;
  }
}

void WriteField(CharacterRef, int32_t field, int32_t value) {
  switch (field) {
    case FIELD_X: gPlayer.x = value; break;
    case FIELD_Y: gPlayer.y = value; break;
    case FIELD_DIRECTION: gPlayer.direction = int16_t(NormalizeDirection(value, false, false)); break;
    default: break;
  }
}

const bool kRegistered = [] {
  gCharacterFields.currentMapId = [] { return gMap.mapId; };
  gCharacterFields.exists = &CharacterExists;
  gCharacterFields.read = &ReadField;
  gCharacterFields.write = &WriteField;
  gCharacterFields.readGraphic = [](CharacterRef) { return gPlayer.graphic; };
  gCharacterFields.writeGraphic = [](CharacterRef, const std::string& file) { gPlayer.SetGraphic(file); };
  return true;
}();

}  // namespace
