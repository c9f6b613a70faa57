#pragma once
// The characters whose fields the variable store reads and writes (IDs 9,100,000 - 9,189,999) and the
// current map number. The characters live on the live map, which sits above the variable store, so the map
// registers its access here; until it does, there is no map and no character.

#include <cstdint>
#include <string>

// Fields of a character, as numbered in the address space.
enum CharacterField : int32_t {
  FIELD_TILE_X = 0,
  FIELD_TILE_Y = 1,
  FIELD_X = 2,  // half-tiles
  FIELD_Y = 3,
  FIELD_HEIGHT = 4,
  FIELD_SHADOW = 5,
  FIELD_DIRECTION = 6,
  FIELD_SHIFT_X = 7,
  FIELD_SHIFT_Y = 8,
  FIELD_GRAPHIC = 9,
};

// A map event by id, or a party member (0 the player, 1-5 the followers).
struct CharacterRef {
  bool party = false;
  int32_t number = 0;
};

struct CharacterFieldAccess {
  int32_t (*currentMapId)() = nullptr;  // -1: no map
  bool (*exists)(CharacterRef who) = nullptr;
  // Fields 2-8 (the store works out 0 and 1 from 2 and 3). Reads of a missing character are not asked.
  int32_t (*read)(CharacterRef who, int32_t field) = nullptr;
  // Fields 2-8; the direction arrives clamped to 1..9 and the map applies NormalizeDirection. A map event's
  // page is settled first for fields 5 and 6.
  void (*write)(CharacterRef who, int32_t field, int32_t value) = nullptr;
  std::string (*readGraphic)(CharacterRef who) = nullptr;
  void (*writeGraphic)(CharacterRef who, const std::string& file) = nullptr;
};

extern CharacterFieldAccess gCharacterFields;

// The direction a character takes for a written 1..9: 5 and, without an eight-direction sheet, odd values
// fold onto the four main directions (a map event to 2; a party member's 7 and 9 to 8, others to 2).
int32_t NormalizeDirection(int32_t value, bool mapEvent, bool eightDirectionSheet);
