#pragma once
// What the map screen draws with: the tile renderer, the panorama and fog layers, one sprite per character
// and the draw order. The play scene owns one and decides when each layer is drawn among the pictures and
// windows.

#include <cstdint>
#include <vector>

#include "map/backdrop_layer.h"
#include "map/character_sprite.h"
#include "map/draw_order.h"
#include "map/tilemap_renderer.h"

class MapView {
 public:
  // New sprites for the player, the five followers and every map event (each character's back link
  // pointing at its sprite's final place), a new tile renderer, and both layers without an image.
  void Rebuild();
  // The panorama's and the fog's scroll of this frame.
  void UpdateBackdropScroll();
  // The tile renderer follows the live map's display origin (quarter pixels).
  void FollowDisplayOrigin(int32_t displayX, int32_t displayY);
  // Every event sprite loads its graphic again.
  void ReloadEventGraphics();
  // The characters row by row with the priority tile rows between them, each drawn at `brightness`.
  void DrawCharacters(const int brightness[3]);

  CharacterSprite playerSprite;
  std::vector<CharacterSprite> followerSprites;
  TilemapRenderer tilemap;
  BackdropLayer panorama;
  BackdropLayer fog;
  std::vector<CharacterSprite> eventSprites;
  DrawOrder drawOrder;
};

// The draw order's origin phase: the display origin's y in pixels within the map's height.
int32_t OriginPhase();
