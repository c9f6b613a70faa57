#pragma once
// What the play scene keeps of the map view: the tile renderer, the panorama and fog layers and the
// character sprites. Stand-ins until the map subsystem lands.

#include <cstdint>

class TilemapRenderer {
 public:
  void BuildTileAttributes();
  int32_t displayX = 0, displayY = 0;  // whole pixels
};

class BackdropLayer {
 public:
  void UpdatePanoramaScroll();
  void UpdateFogScroll();
  int32_t number = -1;
  int32_t handle = -1;
};

class CharacterSprite {
 public:
  void LoadGraphic();
};
