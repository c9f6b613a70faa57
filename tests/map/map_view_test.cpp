// The map view that the play scene owns: a rebuild renews its sprites and layers, and the tile renderer
// follows the live map's display origin in whole pixels.

#include "map/map_view.h"

#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "map/tile_flags.h"
#include "map/zere_player.h"
#include "platform/graphics/mask.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"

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

// A player masked and an event not, above a tile row of a row-priority tile, on a map whose tiles are not
// masked: every draw follows its own setting, and a rebuild leaves the mask off for what comes next.
class MapViewMaskTest : public test::MapDrawTest {
 protected:
  MapViewMaskTest() {
    WriteCellImage("tiles.png", 8 * 32, 4 * 32, 32, 32);
    WriteCellImage("hero.png", 96, 128, 32, 32);
    gMap.tileSetImageName = "tiles.png";
    test::SetBaseFlags(1, TILE_ROW_PRIORITY);
    test::SetTile(1, 3, 4, test::BaseTile(1));
    Place(gPlayer, 2, 4, 1);
    Place(gMap.events.emplace_back(), 5, 4, 0);
    platform::CreateMaskScreen();
  }
  static void Place(Zere_Character& c, int tx, int ty, uint8_t maskMode) {
    c.SetGraphic("hero.png");
    c.x = 2 * tx, c.y = 2 * ty;
    c.drawnX = tx * 32 * 4, c.drawnY = ty * 32 * 4;
    c.maskMode = maskMode;
  }
};

TEST_F(MapViewMaskTest, CharactersAndTileRowsBetweenThemEachFollowTheirOwnMaskSetting) {
  MapView view;
  platform::SetUseMask(true);
  view.Rebuild();
  EXPECT_FALSE(platform::GetUseMask()) << "the masked player's first update leaves the mask off after the rebuild";
  gSystem.tileRenderValue = 0;
  gSceneController.tileDrawCache[0] = TILE_DRAW_UNSET;
  view.tilemap.Draw(TILES_LOWER, -1);
  ClearDraws();
  const int brightness[3] = {255, 255, 255};
  view.DrawCharacters(brightness);
  const auto draws = Draws();
  int characters = 0, tiles = 0;
  for (const test::DrawnCell& d : draws) {
    if (d.file == "tiles.png") {
      ++tiles;
      EXPECT_FALSE(d.state.useMask) << "the priority tile row follows the map's setting";
      continue;
    }
    ++characters;
    const bool player = d.args[0] == 2 * 32 + 16 - 16;
    EXPECT_EQ(d.state.useMask, player) << "the character at x " << d.args[0];
  }
  EXPECT_EQ(characters, 2);
  EXPECT_EQ(tiles, 1);
}

// Entering a map: the hero's 192x192 layer over its 96x192 sheet (cells 32x48) is reported once, through
// the rebuild and the first draw, with the sheet-reload flag up as the new events' graphics leave it.
class MapViewLayerTest : public test::MapDrawTest {};

TEST_F(MapViewLayerTest, AHeroLayerOfTheWrongSizeIsReportedOnceAtMapEntry) {
  const test::FirstLanguageReports japanese;
  WriteCellImage("hero.png", 96, 192, 32, 48);
  WriteCellImage("wide.png", 192, 192, 64, 48);
  gPlayer.SetGraphic("hero.png");
  gPlayer.optionBytes = {255};  // no shadow
  gPlayer.SetLayeredGraphic("wide.png", 1);
  gSceneController.characterGraphicsDirty = 1;
  test::RuntimeErrorCapture errors;
  MapView view;
  view.Rebuild();
  const int brightness[3] = {255, 255, 255};
  view.DrawCharacters(brightness);
  ASSERT_EQ(errors.Reports().size(), 1u);
  EXPECT_EQ(errors.Reports()[0].line1,
            "重ねキャラチップのサイズがベースと異なります！ > 横192 縦192 (ベース 96 x 192)");
  ClearDraws();
  view.DrawCharacters(brightness);
  EXPECT_EQ(errors.Reports().size(), 1u) << "later frames load nothing again";
  bool layerDrawn = false;
  for (const test::DrawnCell& d : Draws()) layerDrawn |= d.file == "wide.png";
  EXPECT_TRUE(layerDrawn) << "the layer stays loaded";
}

}  // namespace
