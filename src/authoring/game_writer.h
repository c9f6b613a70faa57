#pragma once
// A small complete game: "Zere.dat", the common events, the three databases, the tilesets and an empty
// start map in "Data/".

#include <cstdint>

#include "authoring/temp_game_folder.h"

namespace test {

struct SmallGame {
  int16_t screenWidth = 640, screenHeight = 480;
  int8_t framesPerSecond = 60;
  int8_t midi = 0;           // byte 3: 1 = the game binds the MIDI player at start-up
  int8_t smoothScaling = 0;  // byte 18: 1 = smooth full-screen scaling
  int8_t runInactive = 1;    // byte 19: the game keeps running while its window is inactive
  int8_t language = 0;       // byte 20: 0 Japanese, 1 English
  int16_t dataVersion = 10000;
  int32_t startMap = 3, startX = 5, startY = 7;  // tiles
  int32_t commonEvents = 4;
  int32_t userTypes = 2, changeableTypes = 3, systemTypes = 8;  // the system database needs type 7
  int32_t normalVariables = 0;  // with 16 or more system types: the entries of type 14, the normal variables
};

void WriteSmallGame(const TempGameFolder& folder, const SmallGame& game = {});

}  // namespace test
