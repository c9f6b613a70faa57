// Character sprites: the cell of each sheet kind, and the calls a sprite draws with for its cell, blend,
// soft mode, bush, shadow, tone and flash.

#include "map/character_sprite.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "authoring/database_writers.h"
#include "authoring/save_record_writers.h"
#include "data/basic_data.h"
#include "data/database.h"
#include "draw_fixture.h"
#include "files/save_buffer.h"
#include "map/zere_player.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/mask.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "support/runtime_error_capture.h"

namespace {

using test::CharacterRecordValues;
using test::DrawnCell;

TEST(SheetCellTest, CellsOfEachSheetKind) {
  const struct {
    int32_t kind, patterns;
    bool eight;
    int32_t direction, pattern;
    bool animated;
    int32_t columns, cell;
  } cases[] = {
      {SHEET_PLAIN, 5, true, 9, 2, false, 10, 38},  // 5 + 3 x 10 + 2 + 1
      {SHEET_PLAIN, 3, false, 2, 1, false, 3, 2},
      {SHEET_PLAIN, 3, false, 8, 0, true, 3, 10},
      {SHEET_STANDING, 3, false, 4, 2, false, 4, 5},  // standing: the first cell of the row
      {SHEET_STANDING, 3, false, 4, 2, true, 4, 8},
      {SHEET_STANDING, 3, true, 3, 1, true, 8, 4 + 8 + 3},
      {SHEET_TWO_SETS, 3, false, 6, 1, false, 6, 14},  // row 2, the standing set
      {SHEET_TWO_SETS, 3, false, 6, 1, true, 6, 17},   // the walking set
      {SHEET_TWO_SETS, 3, true, 7, 0, true, 12, 6 + 3 + 24 + 1},
      {SHEET_SINGLE, 3, true, 9, 2, true, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SheetColumns(c.kind, c.patterns, c.eight), c.columns) << "kind " << c.kind;
    EXPECT_EQ(SheetCell(c.kind, c.columns, c.patterns, c.direction, c.pattern, c.eight, c.animated), c.cell)
        << "kind " << c.kind << " facing " << c.direction << " pattern " << c.pattern;
  }
}

// A 96 x 192 sheet (3 x 4 cells of 32 x 48) on a character standing on tile (2, 3): its cell's bottom centre
// is at (80, 128).
class CharacterSpriteTest : public test::MapDrawTest {
 protected:
  CharacterSpriteTest() {
    WriteCellImage("hero.png", 96, 192, 32, 48);
    hero_.SetGraphic("hero.png");
    hero_.x = 4, hero_.y = 6;
    hero_.drawnX = 2 * 32 * 4, hero_.drawnY = 3 * 32 * 4;
    gSceneController.characterGraphicsDirty = 0;
  }
  std::vector<DrawnCell> DrawOnce() {
    CharacterSprite sprite(&hero_);
    ClearDraws();
    sprite.UpdateAndDraw();
    EXPECT_EQ(hero_.sprite, &sprite) << "the back link follows the sprite";
    return Draws();
  }
  // Shadows on, shadow 0 a 144x64 sheet of 48x16 cells (half width 24, height 16).
  void UseShadowSheet() {
    WriteCellImage("shadow.png", 144, 64, 48, 16);
    gBasicData.bytes[BYTE_SHADOWS] = 1;
    gSystemDatabase.types.assign(14, DatabaseType());
    gSystemDatabase.WriteString(9, 0, 0, "shadow.png");
  }
  Zere_Character hero_;
};

TEST_F(CharacterSpriteTest, CellIsDrawnWithItsBottomCentreOnTheCharacterInItsBlendMode) {
  const struct {
    int16_t blend, opacity;
    int32_t softMode, mode, param;
  } cases[] = {
      {0, 255, 0, platform::BLEND_NONE, 255},     {0, 128, 0, platform::BLEND_ALPHA, 128},
      {0, 255, 1, platform::BLEND_ALPHA, 254},    {1, 255, 0, platform::BLEND_ADD, 255},
      {2, 200, 0, platform::BLEND_SUBTRACT, 200}, {3, 255, 0, platform::BLEND_MULTIPLY, 255},
      {0, 900, 0, platform::BLEND_NONE, 255},  // opacity beyond 255 is drawn at 255
  };
  for (const auto& c : cases) {
    hero_.blendMode = c.blend, hero_.opacity = c.opacity, gSoftModeFlag = c.softMode;
    const auto draws = DrawOnce();
    ASSERT_EQ(draws.size(), 1u) << "blend " << c.blend;
    EXPECT_EQ(draws[0].call, "DrawImage");
    EXPECT_EQ(draws[0].file, "hero.png");
    EXPECT_EQ(draws[0].cell, 2) << "facing down, middle pattern";
    EXPECT_EQ(draws[0].args, (std::vector<double>{80 - 16, 128 - 48, 1}));
    EXPECT_EQ(draws[0].state.blendMode, c.mode) << "blend " << c.blend << " opacity " << c.opacity;
    EXPECT_EQ(draws[0].state.blendParam, c.param) << "blend " << c.blend << " opacity " << c.opacity;
  }
  gSoftModeFlag = 0;
  hero_.opacity = 0;
  EXPECT_TRUE(DrawOnce().empty()) << "opacity 0 draws nothing";
}

TEST_F(CharacterSpriteTest, OnBushTheLowerHalfTileIsDrawnAtAThirdOfTheOpacity) {
  test::SetBaseFlags(3, 0x40);
  test::SetTile(0, 2, 3, test::BaseTile(3));
  const auto draws = DrawOnce();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].call, "DrawImageRect");
  EXPECT_EQ(draws[0].args, (std::vector<double>{64, 128 - 16, 0, 32, 32, 16, 1}));
  EXPECT_EQ(draws[0].state.blendMode, platform::BLEND_ALPHA);
  EXPECT_EQ(draws[0].state.blendParam, 85);
  EXPECT_EQ(draws[1].args, (std::vector<double>{64, 80, 0, 0, 32, 32, 1}));
  EXPECT_EQ(draws[1].state.blendParam, 255);
  hero_.height = 4;
  EXPECT_EQ(DrawOnce().size(), 1u) << "a character drawn higher is not in the bush";
  hero_.height = 0;
  hero_.jumpRemaining = 3, hero_.jumpHalf = 3;
  EXPECT_EQ(DrawOnce().size(), 1u) << "a jumping character is not in the bush";
}

// The screen shake adds to a vibration at the end of the int range only up to that end.
TEST_F(CharacterSpriteTest, AShakeOverAVibrationAtTheEndOfTheIntRangeStopsThere) {
  for (const int32_t offset : {INT32_MAX, INT32_MIN}) {
    hero_.vibration[5] = hero_.vibration[6] = offset;
    gMap.shakePixelsX = gMap.shakePixelsY = offset > 0 ? 200 : -200;
    CharacterSprite sprite(&hero_);
    sprite.UpdateAndDraw();
    EXPECT_EQ(sprite.screenX, offset) << offset;
    EXPECT_EQ(sprite.screenY, offset) << offset;
    EXPECT_EQ(sprite.baseY, offset) << offset;
  }
}

TEST_F(CharacterSpriteTest, ShadowShrinksAsTheCharacterRises) {
  UseShadowSheet();
  hero_.optionBytes = {0};
  for (int32_t height : {0, 40}) {
    hero_.height = height;
    const auto draws = DrawOnce();
    ASSERT_EQ(draws.size(), 2u) << "height " << height;
    EXPECT_EQ(draws[0].call, "DrawStretched");
    EXPECT_EQ(draws[0].file, "shadow.png");
    EXPECT_EQ(draws[0].cell, 2);
    // a = min(12, height / 8), b = min(19, height / 4), about x 80 and base y 128.
    const double a = height / 8, b = height / 4;
    EXPECT_EQ(draws[0].args, (std::vector<double>{80 - 24 + b, 128 - 16 + a, 80 + 24 - b, 128 - a, 1}))
        << "height " << height;
  }
}

TEST_F(CharacterSpriteTest, ToneAndFlashDrawTwiceWithTheirBrightness) {
  // Red +50%, green -20%, blue 0: halfway through the tone.
  hero_.colourTone = {(150 << 16) | (80 << 8) | 100, 10, 5};
  const auto draws = DrawOnce();
  ASSERT_EQ(draws.size(), 2u);
  // c = (channel - 100) x 500; v = trunc(trunc(c / 1000) x 2.55): 25 -> 63, -10 -> -25, 0.
  EXPECT_EQ(draws[0].state.red, 255);
  EXPECT_EQ(draws[0].state.green, 230);
  EXPECT_EQ(draws[0].state.blue, 255);
  EXPECT_EQ(draws[1].state.blendMode, platform::BLEND_ADD);
  EXPECT_EQ(draws[1].state.blendParam, 255);
  EXPECT_EQ(draws[1].state.red, 63);
  EXPECT_EQ(draws[1].state.green, 0);
  EXPECT_EQ(draws[1].state.blue, 0);
  // A flash of mode 1 at counter 0: full strength.
  hero_.colourTone = {0, 1, 0};
  hero_.flash = {(200 << 16) | (200 << 8) | 200, 10, 0, 1};
  const auto flashed = DrawOnce();
  ASSERT_EQ(flashed.size(), 2u);
  EXPECT_EQ(flashed[1].state.red, 254) << "100 x 2.55 in doubles is just below 255 and truncates";
  EXPECT_EQ(flashed[0].state.red, 255);
}

TEST_F(CharacterSpriteTest, FailedSheetDrawsNothingFromThenOn) {
  hero_.SetGraphic("missing.png");
  CharacterSprite sprite(&hero_);
  EXPECT_EQ(sprite.failed, 1);
  ClearDraws();
  sprite.UpdateAndDraw();
  EXPECT_TRUE(Draws().empty());
}

// A saved position may lie at the end of the int range while the drawn one is on the screen: the bush test
// reads the tiles under the feet wrapped onto the 20 x 15 map. x = 2^31 - 1 is half-tile column 7 (tile 3)
// and x + 1 column 8 (tile 4); the feet row y + 1 = 2^31 is half-tile row 8 (tile 4).
TEST_F(CharacterSpriteTest, BushUnderAPositionAtTheEndOfTheIntRangeIsReadOnTheWrappedTiles) {
  test::SetBaseFlags(3, 0x40);
  test::SetTile(0, 3, 4, test::BaseTile(3));
  test::SetTile(0, 4, 4, test::BaseTile(3));
  hero_.x = hero_.y = INT32_MAX;
  const auto draws = DrawOnce();
  ASSERT_EQ(draws.size(), 2u) << "the lower half tile and the rest";
  EXPECT_EQ(draws[0].state.blendParam, 85);
  EXPECT_EQ(draws[1].args, (std::vector<double>{64, 80, 0, 0, 32, 32, 1}));
}

TEST_F(CharacterSpriteTest, TileOwnerDrawsATileOfTheTilesetWithoutShadow) {
  WriteCellImage("tiles.png", 256, 64, 32, 32);
  gMap.tileSetImageName = "tiles.png";
  hero_.tile = 9;
  const auto draws = DrawOnce();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].file, "tiles.png");
  EXPECT_EQ(draws[0].cell, 10);
  EXPECT_EQ(draws[0].args, (std::vector<double>{80 - 16, 128 - 32, 1}));
  EXPECT_EQ(hero_.cellHeight, 32) << "the owner takes the sprite's cell size";
  hero_.tile = INT32_MAX;  // cell 2^31 lies past the end of the int range: no cell of the image
  EXPECT_TRUE(DrawOnce().empty());
}

TEST_F(CharacterSpriteTest, MaskModeSwitchesTheMaskForEveryDrawOfTheSpriteWhileTheMaskScreenExists) {
  hero_.colourTone = {(150 << 16) | (80 << 8) | 100, 10, 5};  // toned: drawn twice
  const struct {
    bool maskScreen;
    uint8_t mode;
    bool before, masked;
  } cases[] = {
      {false, 1, false, false},  // without a mask screen the flag is left as it was
      {true, 1, false, true},   {true, 0, true, false}, {true, 1, true, true},
      {true, 2, true, true},     // other modes leave the flag
  };
  for (const auto& c : cases) {
    if (c.maskScreen) platform::CreateMaskScreen();
    else platform::DeleteMaskScreen();
    hero_.maskMode = c.mode;
    platform::SetUseMask(c.before);
    const auto draws = DrawOnce();
    ASSERT_EQ(draws.size(), 2u);
    for (const DrawnCell& d : draws)
      EXPECT_EQ(d.state.useMask, c.masked)
          << "mask screen " << c.maskScreen << ", mode " << int(c.mode) << ", flag before " << c.before;
  }
}

// Step 10: positions p + (p - centre) x (Z - 100) / 100, sizes s x Z / 100, the vertical offset after the
// zoom, everything times the screen scale. The hero's cell bottom centre is (80, 128), the cell 32 x 48.
TEST_F(CharacterSpriteTest, PanZoomMovesAndSizesTheCellAndTheOffsetComesAfterTheZoom) {
  const struct {
    int32_t zoom, panX, panY, offset, scale;
    std::vector<double> args;  // DrawStretched: left, top, right, bottom, transparency
  } cases[] = {
      // y 128 about 0 at 200: 256, then + 10: the bottom is 266; x 160, half width 32, height 96.
      {200, 0, 0, 10, 1, {128, 170, 192, 266, 1}},
      // About (100, 50): x 80 - 20 = 60, y 128 + 78 = 206 (+ 10 = 216).
      {200, 100, 50, 10, 1, {28, 120, 92, 216, 1}},
      // At 50 about (0, 0): x 40, y 64 (+ 4 = 68), half width 8, height 24.
      {50, 0, 0, 4, 1, {32, 44, 48, 68, 1}},
      // No zoom at scale 2: the game-pixel rectangle (64, 90) - (96, 138) doubled.
      {100, 0, 0, 10, 2, {128, 180, 192, 276, 1}},
  };
  for (const auto& c : cases) {
    gMap.zoom = c.zoom, gMap.panX = c.panX, gMap.panY = c.panY;
    gSystem.characterDrawOffset = c.offset;
    gScreenScale = c.scale;
    const auto draws = DrawOnce();
    ASSERT_EQ(draws.size(), 1u) << "zoom " << c.zoom;
    EXPECT_EQ(draws[0].call, "DrawStretched");
    EXPECT_EQ(draws[0].args, c.args) << "zoom " << c.zoom << " about (" << c.panX << ", " << c.panY << ")";
  }
  gMap.zoom = 100, gScreenScale = 1;
  gSystem.characterDrawOffset = 10;
  const auto plain = DrawOnce();
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].call, "DrawImage") << "no zoom at scale 1 draws unscaled";
  EXPECT_EQ(plain[0].args, (std::vector<double>{64, 138 - 48, 1}));
}

TEST_F(CharacterSpriteTest, ZoomedShadowUsesTheZoomedPositionAndSize) {
  UseShadowSheet();
  hero_.optionBytes = {0};
  hero_.height = 40;  // base y stays 128
  gMap.zoom = 200;
  gSystem.characterDrawOffset = 6;
  const auto draws = DrawOnce();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].file, "shadow.png");
  // x 160, base y 256 + 6 = 262, w 48, h 32; a = min(24, 40 / 8) = 5, b = min(38, 40 / 4) = 10.
  EXPECT_EQ(draws[0].args, (std::vector<double>{160 - 48 + 10, 262 - 32 + 5, 160 + 48 - 10, 262 - 5, 1}));
}

// Step 10's culling: x + cell width < -T, x - cell width > screen width + T, base y < -4T, y - cell height >
// screen height + T (T 32, a 640 x 480 screen, the cell 32 x 48), with the sizes zoomed.
TEST_F(CharacterSpriteTest, CellsOutsideTheCullingBoundsAreNotDrawn) {
  const struct {
    int32_t zoom, screenX, screenY;
    bool drawn;
  } cases[] = {
      {100, -64, 128, true},  {100, -65, 128, false}, {100, 704, 128, true},
      {100, 705, 128, false}, {100, 80, -128, true},  {100, 80, -129, false},
      {100, 80, 560, true},   {100, 80, 561, false},  {200, -48, 128, true},  // zoomed x -96 + 64 = -32
      {200, -49, 128, false},
  };
  for (const auto& c : cases) {
    gMap.zoom = c.zoom;
    hero_.drawnX = (c.screenX - 16) * 4;  // screen x = drawn x / 4 + T / 2
    hero_.drawnY = (c.screenY - 32) * 4;  // screen y = base y = drawn y / 4 + T
    EXPECT_EQ(DrawOnce().size(), c.drawn ? 1u : 0u)
        << "zoom " << c.zoom << " at (" << c.screenX << ", " << c.screenY << ")";
  }
}

TEST_F(CharacterSpriteTest, ForcedCellReplacesTheAnimatedOneWhenTheImageHasIt) {
  // The cache holds the whole image and 12 cells: forced cells 1 to 12 show, others leave cell 2.
  const struct { int32_t forced, cell; } cases[] = {{12, 12}, {1, 1}, {7, 7}, {13, 2}, {0, 2}, {-3, 2}};
  for (const auto& c : cases) {
    hero_.forcedCell = c.forced;
    const auto draws = DrawOnce();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].cell, c.cell) << "forced " << c.forced;
  }
}

TEST_F(CharacterSpriteTest, LayersAreDrawnOverTheCellWithTheirOwnSize) {
  const test::FirstLanguageReports japanese;
  hero_.optionBytes = {255};  // no shadow
  WriteCellImage("hat.png", 96, 192, 32, 48);
  WriteCellImage("cape.png", 96, 160, 32, 40);  // 40 high: drawn 40 above the same bottom, and reported
  hero_.SetLayeredGraphic("hat.png", 1);
  hero_.SetLayeredGraphic("cape.png", 3);
  gSceneController.characterGraphicsDirty = 0;
  test::RuntimeErrorCapture errors;
  const auto draws = DrawOnce();
  ASSERT_EQ(draws.size(), 3u) << "the cell, then each layer with a file";
  EXPECT_EQ(draws[0].file, "hero.png");
  EXPECT_EQ(draws[1].file, "hat.png");
  EXPECT_EQ(draws[1].cell, 2);
  EXPECT_EQ(draws[1].args, (std::vector<double>{64, 80, 1}));
  EXPECT_EQ(draws[2].file, "cape.png");
  EXPECT_EQ(draws[2].cell, 2);
  EXPECT_EQ(draws[2].args, (std::vector<double>{64, 128 - 40, 1}));
  ASSERT_EQ(errors.Reports().size(), 1u);
  EXPECT_EQ(errors.Reports()[0].line1,
            "重ねキャラチップのサイズがベースと異なります！ > 横96 縦160 (ベース 96 x 192)");
}

// Layers load when the owner's layers-changed flag is set (and for a new sprite); a sheet reload of any
// character does not load them again, and a change reloads only the changed entries.
TEST_F(CharacterSpriteTest, LayersLoadOnlyWhenTheyChangedAndReportOnce) {
  const test::FirstLanguageReports japanese;
  hero_.optionBytes = {255};  // no shadow
  WriteCellImage("wide.png", 192, 192, 64, 48);
  WriteCellImage("tall.png", 96, 384, 32, 96);
  WriteCellImage("hat.png", 96, 192, 32, 48);
  hero_.SetLayeredGraphic("wide.png", 1);
  hero_.SetLayeredGraphic("hat.png", 2);
  test::RuntimeErrorCapture errors;
  CharacterSprite sprite(&hero_);
  EXPECT_EQ(errors.Reports().size(), 1u) << "wide.png is reported when loaded";
  EXPECT_EQ(hero_.layersChanged, 0);
  for (int frame = 0; frame < 3; ++frame) {
    gSceneController.characterGraphicsDirty = 1;  // another character's SetGraphic
    sprite.LoadGraphic();
    sprite.UpdateAndDraw();
  }
  EXPECT_EQ(errors.Reports().size(), 1u) << "sheet reloads leave the layers alone";
  gSceneController.characterGraphicsDirty = 0;
  hero_.SetLayeredGraphic("tall.png", 2);
  sprite.UpdateAndDraw();
  ASSERT_EQ(errors.Reports().size(), 2u) << "only the changed entry loads again";
  EXPECT_EQ(errors.Reports()[1].line1,
            "重ねキャラチップのサイズがベースと異なります！ > 横96 縦384 (ベース 96 x 192)");
  ASSERT_EQ(sprite.layers.size(), 2u);
  EXPECT_EQ(sprite.layers[1].file, "tall.png");
  EXPECT_EQ(sprite.layers[1].height, 96);
  hero_.layersChanged = 1;
  gSceneController.characterGraphicsDirty = 1;
  sprite.UpdateAndDraw();
  EXPECT_EQ(errors.Reports().size(), 4u) << "changed with the sheet reloaded: every layer loads again";

  hero_.layeredGraphics = {"hat.png"};  // replaced without the setter and without the flag
  hero_.layersChanged = 0;
  CharacterSprite fresh(&hero_);
  ClearDraws();
  fresh.UpdateAndDraw();
  ASSERT_EQ(Draws().size(), 2u) << "a new sprite loads its owner's layers";
  EXPECT_EQ(Draws()[1].file, "hat.png");
}

TEST_F(CharacterSpriteTest, TileOwnerReportsItsLayersOnceAndDrawsNone) {
  const test::FirstLanguageReports japanese;
  hero_.optionBytes = {255};  // no shadow
  WriteCellImage("tiles.png", 256, 64, 32, 32);
  WriteCellImage("hat.png", 96, 192, 32, 48);
  gMap.tileSetImageName = "tiles.png";
  hero_.tile = 9;
  hero_.SetLayeredGraphic("hat.png", 1);
  test::RuntimeErrorCapture errors;
  CharacterSprite sprite(&hero_);
  for (int frame = 0; frame < 3; ++frame) {
    gSceneController.characterGraphicsDirty = 1;
    ClearDraws();
    sprite.UpdateAndDraw();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].file, "tiles.png");
  }
  ASSERT_EQ(errors.Reports().size(), 1u);
  EXPECT_EQ(errors.Reports()[0].line1, "タイル画像には重ねキャラチップは使えません！");
}

// Opacity changes hold any ints: the effect command stores its arguments as given, and a damaged save may
// hold anything in the three it keeps (target, ticks left, total; the start is then 0). The drawn opacity is
// min(opacity, 255) + target - (target - start) x left / total, kept to 0..255.
TEST_F(CharacterSpriteTest, OpacityChangesOfAnySizeAreDrawnWithinRange) {
  const struct {
    const char* what;
    std::array<int32_t, 4> change;  // target, start, ticks left, total
    int32_t param;                  // 0: nothing drawn
  } cases[] = {
      {"finished change to the largest int", {INT32_MAX, 0, 0, 1}, 255},                  // 255 + 2^31 - 1
      {"largest int, every tick still left", {INT32_MAX, 0, INT32_MAX, INT32_MAX}, 255},  // 255 + 0
      {"many ticks left of a short change", {100, 0, INT32_MAX, 1}, 0},    // 255 + 100 - 100 x (2^31 - 1)
      {"smallest int, half left", {INT32_MIN, 0, 2, 4}, 0},                // 255 - 2^31 + 2^30
      {"started at the smallest int", {INT32_MAX, INT32_MIN, 20, 20}, 0},  // 255 + INT32_MIN
      {"halfway down from the largest int",
       {INT32_MIN, INT32_MAX, 1, 2},
       254},  // 255 - 2^31 + (2^32 - 1) / 2
  };
  for (const auto& c : cases) {
    for (const bool saved : {false, true}) {
      if (saved && c.change[1] != 0) continue;  // the save keeps no start
      if (saved) {
        CharacterRecordValues values;
        values.graphic = "hero.png", values.x = 4, values.y = 6, values.height = 0, values.blend = 0;
        values.opacity = 255, values.layers.clear(), values.flash = {0, 0, 0, 0}, values.forcedCell = 0;
        values.shiftX = values.shiftY = 0, values.maskMode = 0;
        values.opacityTarget = c.change[0], values.opacityLeft = c.change[2],
        values.opacityTotal = c.change[3];
        SaveBuffer b;
        test::BeginSaveRead(b,
                            test::RecordBytes(&test::WriteCharacterRecord, values, test::kCurrentSaveVersion),
                            test::kCurrentSaveVersion);
        hero_ = Zere_Character();
        ASSERT_TRUE(hero_.Load(b)) << c.what;
      } else {
        hero_.opacity = 255, hero_.opacityChange = c.change;
      }
      const auto draws = DrawOnce();
      const std::string what = std::string(c.what) + (saved ? ", loaded" : ", live");
      if (c.param == 0) {
        EXPECT_TRUE(draws.empty()) << what;
        continue;
      }
      ASSERT_EQ(draws.size(), 1u) << what;
      EXPECT_EQ(draws[0].state.blendParam, c.param) << what;
      EXPECT_EQ(draws[0].state.blendMode, c.param == 255 ? platform::BLEND_NONE : platform::BLEND_ALPHA)
          << what;
    }
  }
}

// A flash's period is as the command gave it and its counter as the save held it: the blink's cycle of twice
// the period and the counter's distance from the period are worked out in 64 bits.
TEST_F(CharacterSpriteTest, FlashOfAnyPeriodAndCounterIsDrawnWithinRange) {
  const int32_t grey = (200 << 16) | (200 << 8) | 200;  // +100% on every channel
  hero_.flash = {grey, INT32_MAX, 0, 0};                // a blink of the longest period
  hero_.Update();
  EXPECT_EQ(hero_.flash[2], 1) << "one tick into a cycle of 2 x (2^31 - 1)";
  auto draws = DrawOnce();
  ASSERT_EQ(draws.size(), 2u);
  // |1 - (2^31 - 1)| x 1000 / (2^31 - 1) = 999; trunc(99900 / 1000 x 2.55) = 252.
  EXPECT_EQ(draws[1].state.red, 252);
  hero_.flash = {grey, 1, INT32_MIN, 0};  // a saved counter far below the period
  draws = DrawOnce();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].state.red, 255);
  EXPECT_EQ(draws[1].state.red, 255) << "a strength far beyond full is drawn full";
}

}  // namespace
