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

TEST_F(CharacterSpriteTest, ShadowShrinksAsTheCharacterRises) {
  WriteCellImage("shadow.png", 144, 64, 48, 16);  // half width 24, height 16
  gBasicData.bytes[BYTE_SHADOWS] = 1;
  gSystemDatabase.types.assign(14, DatabaseType());
  gSystemDatabase.WriteString(9, 0, 0, "shadow.png");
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
