#pragma once
// Values that the characters read each frame but that other parts of the program own: the tile renderer's
// first drawn row, the system settings for the extended drawn rows, the camera and the diagonal slide.
// The play scene fills it before the map's update; tests set it directly.

#include <cstdint>

struct MapFrameContext {
  int32_t extendedRows = 0;   // 1 or more: rows above the screen are drawn too
  int32_t firstDrawnRow = 0;  // first tile row the tile renderer drew (negative above the screen)
  int32_t cameraLocked = 0;   // non-zero: the display origin does not follow the player
  int32_t cameraOffsetX = 0;  // pixels
  int32_t cameraOffsetY = 0;
  int32_t slidePercentX = 100;  // share of the speed that a diagonal slide moves along each axis
  int32_t slidePercentY = 100;
  int32_t routeNoWait = 0;     // non-zero: forced routes run while their character slides or jumps
  int32_t followersShown = 0;  // the party followers are on the map
  int32_t keepLoadedEvents = 0;  // the first update after a load: page refreshes keep the loaded state
};

extern MapFrameContext gMapFrame;
