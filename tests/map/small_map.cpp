/*
 * Sets up the global state that map tests run on. The MapTest constructor fills the screen, run
 * state, basic data, player and map globals, and its destructor checks the mismatch count and then
 * resets basic data and run state. The tile setters write straight into gMap, so they have to
 * follow MakeSmallMap, which replaces the whole map.
 */
#include "small_map.h"

#include "data/basic_data.h"
#include "map/character_settings.h"
#include "map/event_index.h"
#include "map/map_frame_context.h"
#include "map/zere_player.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"

namespace test {

void MakeSmallMap(int32_t width, int32_t height, bool loopsX, bool loopsY) {
  gMap = Zere_Map();
  gMap.mapId = 1;
  gMap.mapData.info.width = width;
  gMap.mapData.info.height = height;
  gMap.mapData.ResetLayers();
  gMap.tileFlags.assign(64, 0);
  gMap.baseTileFlags = gMap.tileFlags;
  gMap.terrainTags.assign(64, 0);
  gMap.loopsX = loopsX ? 1 : 0;
  gMap.loopsY = loopsY ? 1 : 0;
}

void SetTile(int layer, int32_t tx, int32_t ty, int32_t cell) { gMap.mapData.Cell(layer, tx, ty) = cell; }

void SetBaseFlags(int32_t k, int32_t flags, uint8_t tag) {
  // Base tiles follow the 32 autotile indices, so k = 3 writes entry 35. The 64 entries limit k to
  // 0 to 31, and nothing here checks that. baseTileFlags keeps its zeros.
  gMap.tileFlags[size_t(k + 32)] = flags;
  gMap.terrainTags[size_t(k + 32)] = tag;
}

void SetCharacterGame(const CharacterGame& game) {
  InitBasicData();
  gBasicData.bytes[BYTE_SHEET_DIRECTIONS] = game.sheetDirections;
  gBasicData.bytes[BYTE_MOVE_DIRECTIONS] = game.moveDirections;
  gBasicData.bytes[BYTE_ANIMATION_PATTERNS] = game.patterns;
  gBasicData.bytes[BYTE_STEP_SIZE] = game.stepSize;
  gBasicData.bytes[BYTE_COLLISION_UP] = game.collisionUp;
  gBasicData.bytes[BYTE_ANIMATION_ORDER] = game.cyclic;
  for (int level = 0; level < 7; ++level) {
    // Levels lie two shorts apart in both lists, so level 6 is at offset 12.
    gBasicData.shorts[size_t(SHORT_PLAYER_SPEED_0 + 2 * level)] = game.speed;
    gBasicData.shorts[size_t(SHORT_EVENT_SPEED_0 + 2 * level)] = game.speed;
  }
}

MapTest::MapTest() {
  gSceneController.sceneState = SCENE_PLAY;
  gTileSize = 32;
  gScreenWidth = 640, gScreenHeight = 480, gScreenScale = 1;
  gCharacterRunState = CharacterRunState();
  gMapFrame = MapFrameContext();
  gEventIndexCheck = true;
  gEventIndexMismatches = 0;
  SetCharacterGame({});
  gPlayer = Zere_Player();
  MakeSmallMap(20, 15);
}

MapTest::~MapTest() {
  EXPECT_EQ(gEventIndexMismatches, 0) << "the event index and a full scan disagreed";
  InitBasicData();
  gCharacterRunState = CharacterRunState();
}

}  // namespace test
