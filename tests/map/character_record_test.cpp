// The character record: defaults and game-wide settings, the screen position with loops, jumps, height,
// vibration and the extended rows, and the graphics.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/map_frame_context.h"
#include "map/zere_character.h"
#include "small_map.h"
#include "state/scene_controller.h"

namespace {

// Checks the values a character starts with and how its stored fields become a screen position and
// a graphic. Tests set the map, the camera origin and the character's fields directly and then
// call the getters, without running Update. Drawn positions and origins count quarter pixels,
// while vibration, height and the results are in pixels. A tile is 32 pixels, so the 20 x 15 map
// measures 640 x 480.
class CharacterRecordTest : public test::MapTest {};

TEST_F(CharacterRecordTest, NewCharacterTakesTheDefaultsAndTheGameSettings) {
  // The game's step size is stored less one: 0 gives steps of 1, and 1 gives steps of 2. Three
  // patterns start in the middle at 1, five at 2.
  const struct {
    int8_t patterns, stepSize, collisionUp;
    int16_t pattern, basePattern, idlePattern;
    int32_t step;
  } cases[] = {
      {3, 0, 0, 1, 1, 1, 1},
      {5, 1, 1, 2, 2, 2, 2},
      {4, 0, 1, 1, 0, 0, 1},  // other pattern counts leave the constructor's values
  };
  for (const auto& c : cases) {
    // The settings go in first, because the constructor copies them into the new character.
    test::SetCharacterGame({.sheetDirections = 8, .patterns = c.patterns, .stepSize = c.stepSize,
                            .collisionUp = c.collisionUp});
    Zere_Character ch;
    EXPECT_EQ(ch.tile, -1);
    EXPECT_EQ(ch.graphicKind, 0);
    EXPECT_EQ(ch.opacity, 255);
    EXPECT_EQ(ch.direction, 2);
    EXPECT_EQ(ch.drawnX, 0);
    EXPECT_FALSE(ch.IsMoving()) << "it stands on its cell";
    EXPECT_EQ(ch.eightDirectionSheet, 1);
    EXPECT_EQ(ch.pattern, c.pattern) << int(c.patterns);
    EXPECT_EQ(ch.basePattern, c.basePattern) << int(c.patterns);
    EXPECT_EQ(ch.idlePattern, c.idlePattern) << int(c.patterns);
    EXPECT_EQ(ch.stepSize, c.step);
    EXPECT_EQ(ch.collisionUp, c.collisionUp);
    EXPECT_EQ(ch.vibration[3], 1);
    EXPECT_EQ(ch.colourTone[1], 1);
  }
}

TEST_F(CharacterRecordTest, IsMovingComparesTheDrawnPositionWithTheCellPlusItsShift) {
  Zere_Character c;
  c.x = 3, c.y = 2;
  c.drawnX = 3 * 64, c.drawnY = 2 * 64;
  EXPECT_FALSE(c.IsMoving());
  c.shiftX = 5;
  EXPECT_TRUE(c.IsMoving()) << "the shift is not drawn yet";
  EXPECT_EQ(c.moving, 1);
  // The shift of 5 pixels is 20 drawn units. Once they are added, the character stands again.
  c.drawnX += 20;
  EXPECT_FALSE(c.IsMoving());
}

TEST_F(CharacterRecordTest, ScreenXFollowsTheOriginAndWrapsOnLoopingMaps) {
  // The result is (drawn - origin) / 4 rounded up, plus 16 for the middle of the tile, plus the
  // vibration. For -5 that is -1 + 16 = 15, for 5 it is 2 + 16 = 18. Wrapping adds or takes off
  // the map width: -48 + 640 = 592.
  const struct {
    const char* name;
    int32_t mapWidth;
    bool loops, wrap;
    int32_t origin, drawn, vibration, sx;
  } cases[] = {
      {"on the origin", 20, false, true, 0, 0, 0, 16},
      {"a quarter pixel left rounds up", 20, false, true, 0, -5, 0, 15},
      {"a quarter pixel right rounds up", 20, false, true, 0, 5, 0, 18},
      {"with vibration", 20, false, true, 400, 400, 3, 19},
      {"left of the origin, looping, wrapped", 20, true, true, 1600, 1600 - 256, 0, 592},
      {"left of the origin, looping, not wrapped", 20, true, false, 1600, 1600 - 256, 0, -48},
      {"far right on a wide looping map", 40, true, true, 0, 4400, 0, 1116 - 1280},
      {"wide looping map, within the range", 40, true, true, 0, 3600, 0, 916},
  };
  for (const auto& c : cases) {
    test::MakeSmallMap(c.mapWidth, 15, c.loops);
    gMap.displayX = c.origin;
    Zere_Character ch;
    ch.drawnX = c.drawn;
    ch.vibration[5] = c.vibration;
    EXPECT_EQ(ch.GetScreenX(c.wrap), c.sx) << c.name;
  }
}

TEST_F(CharacterRecordTest, ScreenYAddsTheJumpArcAndHeightWhileTheBaseRowDoesNot) {
  // The base row is (drawn - origin) / 4 + 32, so 256 gives 96. The arc adds 3 x (d x d - half x
  // half) / 5, where d is the distance from the middle of the jump. With 15 ticks left and a half
  // of 10, d is 5 and the arc is -45: 96 becomes 51.
  const struct {
    const char* name;
    bool loops;
    int32_t extended, firstRow, origin, drawn, jumpRemaining, jumpHalf, height, baseY, y;
  } cases[] = {
      {"standing", false, 0, 0, 0, 256, 0, 0, 0, 96, 96},
      {"height 8 draws higher, same row", false, 0, 0, 0, 256, 0, 0, 8, 96, 88},
      {"middle of a jump of half 10: -3 x 100 / 5", false, 0, 0, 0, 256, 10, 10, 0, 96, 36},
      {"start of a jump", false, 0, 0, 0, 256, 20, 10, 0, 96, 96},
      {"a quarter of the way: 3 x (25 - 100) / 5", false, 0, 0, 0, 256, 15, 10, 0, 96, 51},
      {"above the screen on a looping map", true, 0, 0, 0, -160, 0, 0, 0, 472, 472},
      {"below the map's end on a looping map", true, 0, 0, 0, 1880, 0, 0, 0, 22, 22},
      {"past the origin's bottom line", true, 0, 0, 800, 1840, 0, 0, 0, 292, 292},
      {"extended rows keep a character above the screen", true, 1, -3, 0, -160, 0, 0, 0, -8, -8},
  };
  for (const auto& c : cases) {
    test::MakeSmallMap(20, 15, false, c.loops);
    gMapFrame.extendedRows = c.extended;
    gMapFrame.firstDrawnRow = c.firstRow;
    gMap.displayY = c.origin;
    Zere_Character ch;
    ch.drawnY = c.drawn;
    ch.jumpRemaining = c.jumpRemaining;
    ch.jumpHalf = c.jumpHalf;
    ch.height = c.height;
    EXPECT_EQ(ch.GetScreenBaseY(), c.baseY) << c.name;
    EXPECT_EQ(ch.GetScreenY(true), c.y) << c.name;
  }
}

// A vibration offset at the end of the int range (an amplitude of any size from a command or a save) moves
// the screen position only up to that end: standing at x 16 and base y 96 on the origin, as above.
TEST_F(CharacterRecordTest, AVibrationAtTheEndsOfTheIntRangeStopsThere) {
  // INT32_MAX - 16 plus x 16 reaches the largest int exactly, while y 96 would pass it and is cut.
  // At the small end the sums still fit, so nothing is cut.
  const struct {
    int32_t offset, sx, sy;
  } cases[] = {
      {INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MAX - 16, INT32_MAX, INT32_MAX},
      {INT32_MIN, 16 + INT32_MIN, 96 + INT32_MIN},
      {-100, -84, -4},
  };
  for (const auto& c : cases) {
    test::MakeSmallMap(20, 15, false);
    Zere_Character ch;
    ch.drawnY = 256;
    ch.vibration[5] = ch.vibration[6] = c.offset;
    EXPECT_EQ(ch.GetScreenX(true), c.sx) << c.offset;
    EXPECT_EQ(ch.GetScreenBaseY(), c.sy) << c.offset;
    EXPECT_EQ(ch.GetScreenY(true), c.sy) << c.offset;
  }
}

TEST_F(CharacterRecordTest, GraphicKindFollowsTheFileNameAndErasedEventsKeepTheirs) {
  // A T right before the extension gives kind 1, a T with one more character after it gives 2. A $
  // at the end gives -1 even after a T. The case of the extension does not matter.
  const struct {
    const char* file;
    int16_t kind;
  } cases[] = {{"hero.png", 0}, {"doorT.png", 1},  {"doorT.PNG", 1}, {"wallTX.png", 2},
               {"big$.png", -1}, {"bigT$.png", -1}, {"", 0}};
  Zere_Character c;
  for (const auto& k : cases) {
    gSceneController.characterGraphicsDirty = 0;
    c.SetGraphic(k.file);
    EXPECT_EQ(c.graphic, k.file);
    EXPECT_EQ(c.graphicKind, k.kind) << k.file;
    EXPECT_EQ(gSceneController.characterGraphicsDirty, 1) << "the sprites reload";
  }
  // The last row of the table left the graphic empty, so an empty name below means that it was
  // kept.
  c.id = 4;
  c.erased = 1;
  c.SetGraphic("other.png");
  c.SetLayeredGraphic("hat.png", 1);
  EXPECT_EQ(c.graphic, "") << "an erased map event keeps its graphic";
  EXPECT_TRUE(c.layeredGraphics.empty());
  c.isFollower = 1;
  c.SetGraphic("other.png");
  EXPECT_EQ(c.graphic, "other.png") << "an erased follower does not exist: it changes";
}

TEST_F(CharacterRecordTest, LayeredGraphicsGrowToTheSlotAndDropEmptyEntriesAtTheEnd) {
  // Slots count from 1 and are held within 1 to 5: slot 0 writes the first entry, slot 9 the
  // fifth. Empty entries at the end are then dropped, so clearing c in {a, empty, c} leaves just
  // a. Gaps in front of a name stay, and layersChanged is set even if the list ends up the same.
  const struct {
    std::vector<std::string> before;
    std::string file;
    int32_t slot;
    std::vector<std::string> after;
  } cases[] = {
      {{"a", "b"}, "", 5, {"a", "b"}},
      {{}, "a", 3, {"", "", "a"}},
      {{"a", "b", "c"}, "", 3, {"a", "b"}},
      {{"a", "", "c"}, "", 3, {"a"}},
      {{}, "x", 9, {"", "", "", "", "x"}},
      {{"a"}, "x", 0, {"x"}},
  };
  for (const auto& c : cases) {
    Zere_Character ch;
    ch.layeredGraphics = c.before;
    ch.SetLayeredGraphic(c.file, c.slot);
    EXPECT_EQ(ch.layeredGraphics, c.after) << c.file << " in slot " << c.slot;
    EXPECT_EQ(ch.layersChanged, 1);
  }
}

}  // namespace
