// Setting up the live map from a map file and the system database's map list; reset and the reload of the
// tile layers.

#include <gtest/gtest.h>

#include <string>

#include "authoring/data_writers.h"
#include "authoring/database_writers.h"
#include "authoring/temp_game_folder.h"
#include "data/common_event.h"
#include "data/database.h"
#include "map/zere_map.h"
#include "small_map.h"
#include "sound/sound_manager.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fake_hooks.h"
#include "support/runtime_error_capture.h"

namespace {

// Map list items: 0 file, 1 BGM, 2 BGS, 3 loops, 4 panorama, 5 BGM file, 6 BGS file, 7 panorama text.
constexpr int32_t kMapCount = 6;

// The position is in tiles, as in a map file; Setup doubles it to half-tiles, so x = 2 here
// becomes 4 on the live map.
MapEventData Event(int32_t id, const std::string& name, int32_t x, int32_t y) {
  MapEventData e;
  e.id = id;
  e.name = name;
  e.x = x;
  e.y = y;
  return e;
}

// Image names, flags and tags all follow from the two arguments, so a test can tell from a single
// field which tileset is in force. Image 0 is the tileset picture, image 1 the first autotile.
TileSet NamedTileSet(const std::string& name, int32_t flag) {
  TileSet t;
  t.name = name;
  t.imageNames[0] = name + ".png";
  t.imageNames[1] = name + "-auto1.png";
  t.flags.assign(40, flag);
  t.tags.assign(40, uint8_t(flag));
  return t;
}

// Writes real map files into a temporary folder and enters them in the map list, type 0 of the
// system database, so that Setup runs its normal path from list entry to file. The data path is
// global, hence saved in the constructor and put back in the destructor.
class MapSetupTest : public test::MapTest {
 protected:
  MapSetupTest() : scope_(folder_) {
    savedDataPath_ = gDataPath;
    gDataPath = folder_.Path() + "Data/";
    gSystemDatabase.types.assign(
        1, test::MakeDatabaseType({2000, 1000, 1001, 1002, 1003, 2001, 2002, 2003}, kMapCount));
    // Only tilesets 0 and 1 exist: a map with setting 9 therefore names an unknown one.
    gMap.tileSets = {NamedTileSet("zero", 0), NamedTileSet("one", 1)};
  }
  ~MapSetupTest() override { gDataPath = savedDataPath_; }

  // Map n: its file, loop item and panorama item and text.
  void WriteMap(int32_t n, const MapData& map, int32_t loops, int32_t panorama,
                const std::string& text = "") {
    const std::string file = "MapData/Map" + std::to_string(n) + ".mps";
    folder_.WriteFile("Data/" + file, test::WriteMapFile(map, test::PlainUtf8File()));
    // Strings and numbers are set in separate lists, each in item order: items 0, 5, 6 and 7 here,
    // items 1 to 4 below. BGM and BGS get -2, which leaves the playing sound alone.
    gSystemDatabase.types[0].entries.SetStrings(size_t(n), {file, "", "", text});
    gSystemDatabase.types[0].entries.SetInts(size_t(n), {-2, -2, loops, panorama});
  }

  // Must stay declared before scope_, which is constructed from it and has to be destroyed first.
  test::TempGameFolder folder_;
  test::DatabaseFolderScope scope_;
  test::RuntimeErrorCapture errors_;
  test::MessageBoxRecorder boxes_;
  std::string savedDataPath_;
};

// The ids 0, 3 and 5 leave gaps, so an id and its place in the list differ, and two events share
// the name "door" to show which one the name lookup keeps.
MapData TownMap() {
  MapData map;
  map.info.setting = 1;
  map.info.width = 5;
  map.info.height = 4;
  map.ResetLayers();
  map.Cell(0, 2, 1) = 7;
  map.events = {Event(0, "door", 2, 3), Event(3, "guard", 1, 1), Event(5, "door", 4, 0)};
  map.events[0].pages[0].graphicFile = "door$.png";
  map.events[0].pages[0].direction = 4;
  map.events[1].pages[0].tileNumber = 9;
  return map;
}

TEST_F(MapSetupTest, SetupLoadsTheMapItsTilesetEventsParallelCommonEventsAndSettings) {
  gCommonEvents.assign(4, CommonEvent());
  gCommonEvents[0].start = 3;     // parallel always
  gCommonEvents[1].start = 0;     // called
  gCommonEvents[2].start = 0x02;  // parallel while variable 2000000 > 0: not now
  gCommonEvents[3].start = 1;     // automatic
  // Loop item 3 loops both axes, and panorama item -3 takes the panorama from the text: file name,
  // x scroll, y scroll and setting, one per line. The mixed line ends, the leading blank and the
  // trailing letter must still give 3, -4 and 2.
  WriteMap(2, TownMap(), 3, -3, "sky.png\r\n 3\n-4x\n2");
  // A leftover scroll position, so that the 0 expected below can only come from Setup.
  gMap.displayX = 80;

  gMap.Setup(2);
  ASSERT_EQ(gSceneController.sceneState, SCENE_PLAY);
  EXPECT_EQ(gMap.mapId, 2);
  EXPECT_EQ(gMap.GetWidth(), 5);
  // Half-tile (4, 2) is tile (2, 1), whose cell holds 7; ordinary tiles come after 32 autotile
  // slots, so the index is 32 + 7 = 39.
  EXPECT_EQ(gMap.GetTileIndex(4, 2, 0), 39);
  EXPECT_EQ(gMap.currentTileSet.name, "one");
  EXPECT_EQ(gMap.tileSetImageName, "one.png");
  EXPECT_EQ(gMap.autotileImageNames[0], "one-auto1.png");
  EXPECT_EQ(gMap.tileFlags, std::vector<int32_t>(40, 1));
  EXPECT_EQ(gMap.baseTileFlags, gMap.tileFlags);
  EXPECT_EQ(gMap.terrainTags, std::vector<uint8_t>(40, 1));
  EXPECT_EQ(gMap.displayX, 0);
  EXPECT_EQ(gMap.scrollSpeedX, 4);

  ASSERT_EQ(gMap.events.size(), 3u);
  const Zere_Event& door = gMap.events[0];
  EXPECT_EQ(door.id, 0);
  EXPECT_EQ(door.x, 4) << "tile 2 is half-tile 4";
  EXPECT_EQ(door.y, 6);
  EXPECT_EQ(door.drawnY, 6 * 32 * 2) << "it stands on its cell";
  EXPECT_EQ(door.graphic, "door$.png");
  EXPECT_EQ(door.graphicKind, -1);
  EXPECT_EQ(door.direction, 4);
  EXPECT_EQ(gMap.events[1].tile, 9);
  // The result is a place in the list, not an id: id 5 is the third event.
  EXPECT_EQ(gMap.FindEvent(5), 2);

  ASSERT_EQ(gMap.parallelCommonEvents.size(), 2u) << "kinds 2 and 3";
  EXPECT_EQ(gMap.parallelCommonEvents[0].commonEventIndex, 0);
  EXPECT_TRUE(gMap.parallelCommonEvents[0].interpreter.Get() != nullptr);
  EXPECT_EQ(gMap.parallelCommonEvents[1].commonEventIndex, 2);
  // The entry exists although its condition does not hold now; it merely has no interpreter.
  EXPECT_FALSE(gMap.parallelCommonEvents[1].interpreter.Get() != nullptr);

  // The list's -3 turns into -2 in the system state, which stands for a panorama given by file
  // name.
  EXPECT_EQ(gSystem.panoramaImage, -2);
  EXPECT_EQ(gSystem.panoramaFile, "sky.png");
  EXPECT_EQ(gSystem.panoramaScrollX, 3);
  EXPECT_EQ(gSystem.panoramaScrollY, -4);
  EXPECT_EQ(gSystem.panoramaSetting, 2);
  EXPECT_EQ(gSceneController.panoramaChanged, 1);
  EXPECT_EQ(gMap.loopsX, 1);
  EXPECT_EQ(gMap.loopsY, 1);
  EXPECT_EQ(gMap.eventIdByName.at("door"), 5) << "the later of two events of one name";
  EXPECT_EQ(gMap.eventIdByName.at("guard"), 3);
  EXPECT_TRUE(errors_.Reports().empty());
}

// The cases run in order on one live map: the second expects image 4 only because the first set
// it. Loop items 1, 2 and 3 mean x, y and both; 5 loops neither axis, so the item is not read as a
// set of bits.
TEST_F(MapSetupTest, PanoramaAndLoopItemsOfTheNextMap) {
  const struct {
    const char* name;
    int32_t loops, panorama;
    std::string text;
    int32_t image;
    std::string file;
    bool x, y;
  } cases[] = {
      {"a numbered panorama", 1, 4, "", 4, "", true, false},
      {"-2 keeps the panorama in force", 2, -2, "", 4, "", false, true},
      {"-1 switches it off", 0, -1, "", -1, "", false, false},
      {"a text without a file name switches it off", 5, -3, "\n7", -1, "", false, false},
      {"a text of one line", 3, -3, "far.png", -2, "far.png", true, true},
  };
  int32_t n = 1;
  for (const auto& c : cases) {
    MapData map;
    WriteMap(n, map, c.loops, c.panorama, c.text);
    gMap.Setup(n++);
    EXPECT_EQ(gSystem.panoramaImage, c.image) << c.name;
    EXPECT_EQ(gSystem.panoramaFile, c.file) << c.name;
    EXPECT_EQ(gMap.loopsX, c.x) << c.name;
    EXPECT_EQ(gMap.loopsY, c.y) << c.name;
  }
}

TEST_F(MapSetupTest, AnUnknownTilesetKeepsTheOneInUseAndIsReported) {
  gCommonEvents.assign(1, CommonEvent());
  gCommonEvents[0].start = 3;
  WriteMap(1, TownMap(), 0, -2);
  gMap.Setup(1);
  // A second parallel common event is added between the two setups; a list built anew for map 2
  // would hold two entries instead of one.
  gCommonEvents.assign(2, CommonEvent());
  gCommonEvents[0].start = gCommonEvents[1].start = 3;
  MapData far;
  far.info.setting = 9;
  WriteMap(2, far, 0, -2);
  gMap.Setup(2);
  EXPECT_EQ(gMap.mapId, 2);
  EXPECT_EQ(gMap.currentTileSet.name, "one") << "the previous map's tileset stays";
  EXPECT_EQ(gMap.tileFlags, std::vector<int32_t>(40, 1));
  ASSERT_EQ(errors_.Reports().size(), 1u);
  EXPECT_NE(errors_.Reports()[0].line1.find("9"), std::string::npos) << errors_.Lines()[0];
  EXPECT_EQ(gMap.parallelCommonEvents.size(), 1u) << "built once after a reset and kept across maps";
}

TEST_F(MapSetupTest, AMissingMapFileEndsTheGameAndLeavesTheMapAsItWas) {
  WriteMap(1, TownMap(), 0, -2);
  gMap.Setup(1);
  gMap.Setup(4);  // no file named
  EXPECT_EQ(gSceneController.sceneState, SCENE_QUIT);
  // The map id is already the new one when loading fails, while events and size are still those of
  // map 1.
  EXPECT_EQ(gMap.mapId, 4);
  EXPECT_EQ(gMap.events.size(), 3u) << "nothing else changed";
  EXPECT_EQ(gMap.GetWidth(), 5);
  EXPECT_FALSE(boxes_.Boxes().empty()) << "the map loader says why";
}

TEST_F(MapSetupTest, ReloadTileLayersReplacesOnlyTheLayers) {
  WriteMap(1, TownMap(), 0, -2);
  gMap.Setup(1);
  // Differs from the file's half-tile 4, so a reload that set up the events again would show.
  gMap.events[0].x = 8;
  MapData changed = TownMap();
  changed.Cell(0, 2, 1) = 12;
  // The file now has no events, yet the live map must keep its three.
  changed.events.clear();
  WriteMap(1, changed, 0, -2);
  gMap.ReloadTileLayers(1);
  EXPECT_EQ(gMap.GetTileIndex(4, 2, 0), 44);
  ASSERT_EQ(gMap.events.size(), 3u);
  EXPECT_EQ(gMap.events[0].x, 8);

  MapData wider = TownMap();
  wider.info.width = 9;
  // The layers have to be laid out again after the width changes, before column 8 is written.
  wider.ResetLayers();
  wider.Cell(0, 0, 0) = 3;
  wider.Cell(0, 4, 0) = 4;
  wider.Cell(0, 8, 0) = 5;
  WriteMap(1, wider, 0, -2);
  gMap.ReloadTileLayers(1);
  EXPECT_EQ(gMap.GetWidth(), 5) << "the live size stays";
  EXPECT_EQ(gMap.GetTileIndex(0, 0, 0), 35) << "the overlap is taken over";
  // Half-tile 9 lies in column 4, whose cell holds 4: 32 + 4 = 36. Column 8 has no place in the
  // live map and is dropped.
  EXPECT_EQ(gMap.GetTileIndex(9, 0, 0), 36) << "column 4 of the 9-wide file in the 5-wide map";
}

// The fields are first set to values other than their reset ones, so that each expectation proves
// a change. Zoom goes back to 100, not to 0.
TEST_F(MapSetupTest, ResetEmptiesTheMapStateButKeepsTheMapFileAndSettings) {
  gCommonEvents.assign(1, CommonEvent());
  gCommonEvents[0].start = 3;
  WriteMap(1, TownMap(), 1, -2);
  gMap.Setup(1);
  gMap.zoom = 50;
  gMap.shakeFramesX = 9;
  gMap.frameCounter = 7;
  gMap.carriedList = {1, 2};
  gMap.Reset();
  EXPECT_EQ(gMap.mapId, -1);
  EXPECT_TRUE(gMap.events.empty());
  EXPECT_TRUE(gMap.parallelCommonEvents.empty());
  EXPECT_TRUE(gMap.carriedList.empty());
  EXPECT_EQ(gMap.zoom, 100);
  EXPECT_EQ(gMap.shakeFramesX, 0);
  EXPECT_EQ(gMap.frameCounter, 0);
  EXPECT_EQ(gMap.loopsX, 1) << "loop flags stay";
  EXPECT_EQ(gMap.currentTileSet.name, "one");
  // Three events give two names, as "door" occurs twice.
  EXPECT_EQ(gMap.eventIdByName.size(), 2u);
}

// The volume in force becomes the start volume, the fade counter is cleared, and the new volume is
// the entry's percentage scaled by the master volume: 80 * 50 / 100 = 40 for BGM, 50 * 100 / 100 =
// 50 for BGS.
TEST_F(MapSetupTest, MapMusicLeftAloneStillTakesTheMasterVolumeAndEndsItsFade) {
  WriteMap(1, TownMap(), 0, -2);  // BGM and BGS items -2: the playing ones go on
  gMap.Setup(1);
  gSoundManager.bgmVolume = 70;
  gSoundManager.bgsVolume = 30;
  gSoundManager.bgmFadeCounter = gSoundManager.bgsFadeCounter = 9;
  gSceneController.bgmVolumePercent = 80;
  gSceneController.bgsVolumePercent = 50;
  gSystem.bgmMasterVolume = 50;
  gSystem.bgsMasterVolume = 100;
  gMap.StartMapSound();
  EXPECT_EQ(gSoundManager.bgmStartVolume, 70);
  EXPECT_EQ(gSoundManager.bgmFadeCounter, 0);
  EXPECT_EQ(gSoundManager.bgmFadeLength, 1);
  EXPECT_EQ(gSystem.bgmPlayVolume, 80);
  EXPECT_EQ(gSoundManager.bgmVolume, 40) << "master 50% of the entry's 80%";
  EXPECT_EQ(gSoundManager.bgsStartVolume, 30);
  EXPECT_EQ(gSoundManager.bgsFadeCounter, 0);
  EXPECT_EQ(gSystem.bgsPlayVolume, 50);
  EXPECT_EQ(gSoundManager.bgsVolume, 50);
}

}  // namespace

namespace {

// The lists cover ids equal to their index, ids out of order or with gaps, repeated ids and absent
// ones. For {0, 2, 2}, id 2 gives index 1, the first match, although index 2 carries the same id;
// an absent id gives -1.
TEST_F(MapSetupTest, FindEventGivesTheFirstEventWithTheId) {
  const struct {
    std::vector<int32_t> ids;
    int32_t id, index;
  } cases[] = {
      {{0, 1, 2}, 1, 1},  {{0, 1, 2}, 3, -1}, {{5, 0, 1}, 1, 2},  {{0, 2, 2}, 2, 1},
      {{3, 4, 7}, 7, 2},  {{0, 1, 2}, -1, -1}, {{4, 1, 0, 3}, 3, 3}, {{0, 1, 1}, 1, 1},
  };
  for (const auto& c : cases) {
    gMap.events.clear();
    for (int32_t id : c.ids) {
      MapEventData data;
      data.id = id;
      gMap.events.emplace_back(data, gMap.mapId);
    }
    EXPECT_EQ(gMap.FindEvent(c.id), c.index) << "id " << c.id << " in a list of " << c.ids.size();
  }
  gMap.events.clear();
}

}  // namespace
