#include "map/map_view.h"

#include <cstddef>

namespace {

constexpr size_t FOLLOWER_COUNT = 5;

}  // namespace

void MapView::Rebuild() {
  playerSprite = CharacterSprite();
  playerSprite.UpdateAndDraw();
  followerSprites.assign(FOLLOWER_COUNT, CharacterSprite());
  for (CharacterSprite& sprite : followerSprites) sprite.UpdateAndDraw();
  eventSprites.clear();  // the map events' sprites join with the map subsystem
  tilemap = TilemapRenderer();
  panorama = BackdropLayer();
  fog = BackdropLayer();
}

void MapView::UpdateBackdropScroll() {
  panorama.UpdatePanoramaScroll();
  fog.UpdateFogScroll();
}

void MapView::FollowDisplayOrigin(int32_t displayX, int32_t displayY) {
  tilemap.displayX = displayX / 4;
  tilemap.displayY = displayY / 4;
}

void MapView::ReloadEventGraphics() {
  for (CharacterSprite& sprite : eventSprites) sprite.LoadGraphic();
}

void MapView::DrawCharacters() {}  // the draw order joins with the map subsystem
