#pragma once
// The queries of the variable operation plus (124), one function per kind. Each answers one number and
// allocates nothing on the way (kinds 1, 2 and 4 run in tight event loops).

#include <cstdint>

class Zere_Character;
class Zere_Interpreter;

// Kind 1: query `query` on the character (null: -1).
int32_t CharacterQuery(Zere_Character* c, int32_t query);
// Kind 2: position query `query` at (x, y) in tiles, or in half-tiles with `half`.
int32_t PositionQuery(int32_t query, int32_t x, int32_t y, bool half);
// Kind 3: query `query` about the game, the sound, the mouse and the process; `self` runs the command.
int32_t OtherQuery(const Zere_Interpreter& self, int32_t query);
// Kind 4: property `property` of picture `number`; 0 for property 9 and -1 for others when it is missing.
int32_t PictureQuery(int32_t number, int32_t property);

// In test play, the first position off the map in a run is reported once (kind 2); only tests set it back.
extern bool gPositionWarningGiven;
// Warns when (x, y) lies off the map, at most once per run.
void WarnPositionOffMap(int32_t x, int32_t y, bool half);

// The memory figures of kind 3 (queries 22, 23) in MiB, read at most once per frame.
struct MemoryFigures {
  int32_t residentMiB = 0;
  int32_t availableMiB = 0;
};
using MemoryFigureReader = MemoryFigures (*)();
// The platform's figures from /proc (the default reader).
MemoryFigures ReadPlatformMemoryFigures();
// Puts another reader in place (null: the platform's) and forgets the figures read; tests feed fixtures so.
void SetMemoryFigureReader(MemoryFigureReader reader);
