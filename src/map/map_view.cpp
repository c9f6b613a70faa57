#include "map/map_view.h"

#include <cstddef>

#include "map/zere_map.h"
#include "map/zere_player.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/mask.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

constexpr size_t FOLLOWER_COUNT = 5;

}  // namespace

// A new sprite loads its owner's layers (and reports a wrong size) at its construction: the layers are not
// marked changed again, which would load and report them once more at the next draw.
void MapView::Rebuild() {
  playerSprite = CharacterSprite(&gPlayer);
  playerSprite.UpdateAndDraw();
  followerSprites.resize(FOLLOWER_COUNT);
  for (size_t k = 0; k < FOLLOWER_COUNT; ++k) {
    Zere_Character* follower = k < gPlayer.followers.size() ? &gPlayer.followers[k] : nullptr;
    followerSprites[k] = CharacterSprite(follower);
    followerSprites[k].UpdateAndDraw();
  }
  eventSprites.clear();
  eventSprites.reserve(gMap.events.size());
  for (Zere_Event& event : gMap.events) eventSprites.emplace_back(&event);
  for (CharacterSprite& sprite : eventSprites) sprite.UpdateAndDraw();
  // The sprites' first updates switched the mask by their own settings; what is drawn next starts unmasked.
  platform::SetUseMask(false);
  tilemap = TilemapRenderer();
  panorama = BackdropLayer();
  fog = BackdropLayer();
  gSystem.fogSetting = 0;
  gSceneController.panoramaLayer = &panorama;
  gSceneController.fogLayer = &fog;
  gSceneController.tilemapRenderer = &tilemap;
}

void MapView::UpdateBackdropScroll() {
  panorama.UpdatePanoramaScroll();
  fog.UpdateFogScroll();
}

void MapView::FollowDisplayOrigin(int32_t displayX, int32_t displayY) {
  tilemap.originX = displayX / 4;
  tilemap.originY = displayY / 4;
}

void MapView::ReloadEventGraphics() {
  for (CharacterSprite& sprite : eventSprites) sprite.LoadGraphic();
}

int32_t OriginPhase() {
  const int32_t mapPixels = gMap.GetHeight() * gTileSize;
  if (mapPixels <= 0) return 0;
  int32_t phase = gMap.displayY / 4 % mapPixels;
  while (phase < 0) phase += mapPixels;
  return phase;
}

void MapView::DrawCharacters(const int brightness[3]) {
  drawOrder.Build();
  const int32_t phase = OriginPhase();
  for (;;) {
    platform::SetDrawBrightness(brightness[0], brightness[1], brightness[2]);
    const int32_t code = drawOrder.Next(phase);
    if (code == DRAW_END) return;
    if (code >= 0) {
      if (size_t(code) < eventSprites.size()) eventSprites[size_t(code)].UpdateAndDraw();
    } else if (code == DRAW_PLAYER) {
      playerSprite.UpdateAndDraw();
    } else if (code <= -20) {
      tilemap.Draw(TILES_PRIORITY, DRAW_TILE_ROW_BASE - code);
    } else if (code <= DRAW_FOLLOWER_BASE && code >= DRAW_FOLLOWER_BASE - 4) {
      const size_t k = size_t(DRAW_FOLLOWER_BASE - code);
      if (k < followerSprites.size()) followerSprites[k].UpdateAndDraw();
    }
  }
}
