// The map screen of one frame in real pixels: lower tiles, a character between them and an above tile that
// covers a character, and tiles and characters drawn through the mask screen, through the OpenGL backend on
// a hidden window.

#include <gtest/gtest.h>

#include <optional>

#include "authoring/temp_game_folder.h"
#include "data/basic_data.h"
#include "files/image_cache.h"
#include "map/tile_flags.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "picture/mask_screen.h"
#include "picture/picture_show.h"
#include "platform/graphics/screen.h"
#include "platform/png_file.h"
#include "runtime/play_scene.h"
#include "screen_settings.h"
#include "state/zere_system.h"
#include "support/cell_images.h"
#include "support/gl_screen_test.h"

namespace {

constexpr int T = 16;

test::Pixel ColourOf(int cell) {
  const uint32_t c = test::CellColour(cell);
  return {int(c >> 16), int((c >> 8) & 255), int(c & 255)};
}

// A 32 x 24 screen over a 4 x 3 map of 16-pixel tiles.
class MapScreenGlTest : public test::GlScreenTest {
 protected:
  void SetUp() override {
    GlScreenTest::SetUp();
    test::ScreenSettings s;
    s.width = kWidth, s.height = kHeight, s.tileSize = T;
    settings_.emplace(s);
    savedDataPath_ = gDataPath;
    gDataPath = folder_.PathOf("Data/");
    Write("tiles.png", 8 * T, 2 * T);
    Write("hero.png", 3 * T, 4 * T);
    Write("npc.png", 3 * T, 4 * T);
    InitBasicData();
    gBasicData.bytes[BYTE_ANIMATION_PATTERNS] = 3;
    gMaskScreen = MaskScreenState();
  }
  void TearDown() override {
    gMaskScreen = MaskScreenState();
    gImageCache.Clear();
    gDataPath = savedDataPath_;
    settings_.reset();
    GlScreenTest::TearDown();
  }
  void Write(const std::string& name, int w, int h) {
    folder_.MakeFolder("Data");
    const std::vector<uint8_t> rgba = test::CellImagePixels(w, h, T, T);
    ASSERT_TRUE(platform::WritePngFile(folder_.PathOf("Data/" + name), rgba.data(), w, h));
  }
  // A map of tile 0 only.
  static void PlainMap() {
    gMap = Zere_Map();
    gMap.mapId = 1;
    gMap.mapData.info.width = 4;
    gMap.mapData.info.height = 3;
    gMap.mapData.ResetLayers();
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 3; ++y) gMap.mapData.Cell(0, x, y) = 0;
    gMap.tileFlags.assign(64, 0);
    gMap.tileSetImageName = "tiles.png";
  }
  static void Place(Zere_Character& c, int tx, int ty, const std::string& sheet) {
    c.SetGraphic(sheet);
    c.eightDirectionSheet = 0;
    c.x = 2 * tx, c.y = 2 * ty;
    c.drawnX = tx * T * 4, c.drawnY = ty * T * 4;
  }

  test::TempGameFolder folder_;
  std::string savedDataPath_;
  std::optional<test::ScopedScreenSettings> settings_;
};

TEST_F(MapScreenGlTest, TilesAndCharactersLandInTheirLayers) {
  PlainMap();
  gMap.mapData.Cell(0, 1, 0) = 5;
  gMap.mapData.Cell(1, 0, 1) = 2;  // above the characters
  gMap.tileFlags[32 + 2] = TILE_ABOVE_CHARACTERS;
  gPlayer = Zere_Player();
  Place(gPlayer, 1, 1, "hero.png");
  Place(gMap.events.emplace_back(), 0, 1, "npc.png");

  PlayScene scene;
  scene.RebuildSprites();
  platform::ClearDrawTarget();
  scene.DrawMapScreen();

  EXPECT_TRUE(test::PixelNear(BackBufferPixel(4, 4), ColourOf(0))) << "a lower tile";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(20, 4), ColourOf(5))) << "tile 5 in column 1";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(20, 20), ColourOf(1))) << "the player's cell over the tiles";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(4, 20), ColourOf(2))) << "the above tile covers the event";
  gPlayer = Zere_Player();
  gMap = Zere_Map();
}

TEST_F(MapScreenGlTest, MaskedTilesAndCharactersShowOnlyWhereTheMaskIsClear) {
  // The right half of the screen is masked.
  folder_.MakeFolder("Data");
  std::vector<uint8_t> mask(size_t(kWidth) * kHeight * 4, 255);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth / 2; ++x) std::fill_n(mask.begin() + (y * kWidth + x) * 4, 3, 0);
  ASSERT_TRUE(platform::WritePngFile(folder_.PathOf("Data/mask.png"), mask.data(), kWidth, kHeight));
  const test::Pixel black{0, 0, 0};
  const struct {
    int32_t tilesMasked;
    test::Pixel left, overMaskedEvent, overPlayer;
  } cases[] = {
      {1, ColourOf(0), black, ColourOf(1)},        // masked tiles and event leave the right half clear
      {0, ColourOf(0), ColourOf(0), ColourOf(1)},  // unmasked tiles show where the masked event is not drawn
  };
  for (const auto& c : cases) {
    PlainMap();
    gSystem.tileRenderValue = c.tilesMasked;
    gPlayer = Zere_Player();
    Place(gPlayer, 1, 1, "hero.png");  // right half, not masked
    Place(gMap.events.emplace_back(), 1, 0, "npc.png");
    gMap.events.back().maskMode = 1;
    PlayScene scene;
    scene.RebuildSprites();
    FillMaskScreen(0);
    DrawMaskImage(0, 0, 1, 0, "mask.png");
    platform::ClearDrawTarget();
    scene.DrawMapScreen();
    EXPECT_TRUE(test::PixelNear(BackBufferPixel(4, 4), c.left)) << "tiles masked " << c.tilesMasked;
    EXPECT_TRUE(test::PixelNear(BackBufferPixel(4, 20), c.left)) << "tiles masked " << c.tilesMasked;
    EXPECT_TRUE(test::PixelNear(BackBufferPixel(24, 8), c.overMaskedEvent)) << "tiles masked " << c.tilesMasked;
    EXPECT_TRUE(test::PixelNear(BackBufferPixel(24, 20), c.overPlayer)) << "tiles masked " << c.tilesMasked;
  }
  gPlayer = Zere_Player();
  gMap = Zere_Map();
}

// w x h in one colour where (x, y) lies in the rectangle [x0, x1) x [y0, y1), transparent elsewhere.
std::vector<uint8_t> PatchPixels(int w, int h, test::Pixel colour, int x0, int y0, int x1, int y1) {
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      uint8_t* p = rgba.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
      p[0] = uint8_t(colour.r), p[1] = uint8_t(colour.g), p[2] = uint8_t(colour.b), p[3] = 255;
    }
  }
  return rgba;
}

// The layers in their order: the panorama, pictures of band -2 (numbers -100,000 and below), the lower
// tiles, band -1 (-99,999 to -1), the characters, and the fog over everything.
TEST_F(MapScreenGlTest, PanoramaPictureBandsAndFogLieInTheirPlaces) {
  const test::Pixel pano{200, 0, 0}, low{0, 200, 0}, mid{0, 0, 200}, fog{200, 200, 0};
  auto write = [&](const std::string& name, int w, int h, test::Pixel c, int x0, int y0, int x1, int y1) {
    const std::vector<uint8_t> rgba = PatchPixels(w, h, c, x0, y0, x1, y1);
    ASSERT_TRUE(platform::WritePngFile(folder_.PathOf("Data/" + name), rgba.data(), w, h)) << name;
  };
  write("pano.png", kWidth, kHeight, pano, 0, 0, kWidth, kHeight);
  write("low.png", 16, 24, low, 0, 0, 16, 24);
  write("mid.png", 16, 8, mid, 0, 0, 16, 8);
  write("fog.png", kWidth, kHeight, fog, 24, 16, 32, 24);  // only the lower right 8 x 8
  gMap = Zere_Map();
  gMap.mapId = 1;
  gMap.mapData.info.width = 4;
  gMap.mapData.info.height = 3;
  gMap.mapData.ResetLayers();
  gMap.mapData.Cell(0, 0, 0) = 0;  // one lower tile; the rest of the layer is empty
  gMap.tileFlags.assign(64, 0);
  gMap.tileSetImageName = "tiles.png";
  gPlayer = Zere_Player();
  Place(gPlayer, 1, 1, "hero.png");  // its cell covers x 16-31, y 16-31
  gSystem.panoramaImage = -2, gSystem.panoramaFile = "pano.png";
  gSystem.fogImage = -2, gSystem.fogFile = "fog.png";
  gSystem.fogBlendMode = 0, gSystem.fogOpacity = 255;
  PictureShowArgs a;
  a.x = 0, a.y = 0;
  ShowPictures(-100000, -100000, "low.png", a, false);  // x 0-15, y 0-23
  a.x = 8, a.y = 12;
  ShowPictures(-1, -1, "mid.png", a, false);  // x 8-23, y 12-19

  PlayScene scene;
  scene.RebuildSprites();
  platform::ClearDrawTarget();
  scene.DrawMapScreen();

  EXPECT_TRUE(test::PixelNear(BackBufferPixel(28, 4), pano)) << "the panorama where nothing covers it";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(4, 4), ColourOf(0))) << "the lower tile covers band -2";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(4, 20), low)) << "band -2 over the panorama";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(10, 14), mid)) << "band -1 over the lower tile";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(10, 18), mid)) << "band -1 over band -2";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(20, 14), mid)) << "band -1 over the panorama";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(20, 18), ColourOf(1))) << "the player over band -1";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(28, 20), fog)) << "the fog over the player";
  EXPECT_TRUE(test::PixelNear(BackBufferPixel(18, 22), ColourOf(1))) << "the fog's clear part shows it";
  gPlayer = Zere_Player();
  gMap = Zere_Map();
}

}  // namespace
