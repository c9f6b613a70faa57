// The map view that the play scene owns: a rebuild renews its sprites and layers, and the tile renderer
// follows the live map's display origin in whole pixels.

#include "map/map_view.h"

#include <gtest/gtest.h>

#include "support/fresh_game.h"

namespace {

using MapViewTest = test::FreshGameTest;

TEST_F(MapViewTest, RebuildGivesFiveFollowerSpritesAndLayersWithoutImages) {
  MapView view;
  view.panorama.shownNumber = 3;
  view.panorama.imageSlot = 7;
  view.fog.shownNumber = 4;
  view.tilemap.originX = 50;
  view.eventSprites.resize(9);
  view.followerSprites.resize(2);
  view.Rebuild();
  EXPECT_EQ(view.followerSprites.size(), 5u) << "one sprite per party follower";
  EXPECT_TRUE(view.eventSprites.empty()) << "no map event of the stand-in map has a sprite";
  for (const BackdropLayer* layer : {&view.panorama, &view.fog}) {
    EXPECT_EQ(layer->shownNumber, -1);
    EXPECT_EQ(layer->imageSlot, -1);
  }
  EXPECT_EQ(view.tilemap.originX, 0) << "a fresh tile renderer";
}

TEST_F(MapViewTest, TileRendererTakesTheDisplayOriginInWholePixels) {
  const struct {
    int32_t quarterX, quarterY, pixelX, pixelY;
  } cases[] = {{0, 0, 0, 0}, {7, 8, 1, 2}, {2560, 1920, 640, 480}, {-5, -8, -1, -2}};
  MapView view;
  for (const auto& c : cases) {
    view.FollowDisplayOrigin(c.quarterX, c.quarterY);
    EXPECT_EQ(view.tilemap.originX, c.pixelX) << c.quarterX;
    EXPECT_EQ(view.tilemap.originY, c.pixelY) << c.quarterY;
  }
}

}  // namespace
