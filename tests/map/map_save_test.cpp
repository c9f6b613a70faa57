// The map state's save record: the layout of the current version byte by byte, every older layout, the
// layers left out, damaged sizes and counts, and a live load onto a map that has lost events since.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "authoring/database_writers.h"
#include "authoring/sample_records.h"
#include "authoring/save_record_writers.h"
#include "authoring/temp_game_folder.h"
#include "data/database.h"
#include "files/save_buffer.h"
#include "map/zere_map.h"
#include "small_map.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/runtime_error_capture.h"

namespace {

using test::kCurrentSaveVersion;
using test::MapRecordValues;

class MapSaveTest : public test::MapTest {
 protected:
  test::RuntimeErrorCapture errors_;
};

MapRecordValues SampleMapRecord() {
  MapRecordValues m;
  for (size_t i = 0; i < m.cells.size(); ++i) m.cells[i] = int32_t(i) * 7;
  for (size_t k = 0; k < m.autotiles.size(); ++k) m.autotiles[k] = "auto" + std::to_string(k) + ".png";
  m.events.resize(3);
  for (size_t i = 0; i < m.events.size(); ++i) {
    m.events[i].id = int32_t(i);
    m.events[i].x = int32_t(2 * i);
  }
  return m;
}

TEST_F(MapSaveTest, CurrentRecordReadsAndWritesBackByteForByte) {
  for (const bool omitted : {false, true}) {
    MapRecordValues values = SampleMapRecord();
    if (omitted) values.cells.clear();
    gSystem.mapSaveValue = omitted ? 1 : 0;
    const std::vector<uint8_t> file = test::RecordBytes(&test::WriteMapRecord, values, kCurrentSaveVersion);
    SaveBuffer b;
    test::BeginSaveRead(b, file, kCurrentSaveVersion);
    Zere_Map snapshot;
    ASSERT_TRUE(snapshot.Load(b, false)) << omitted;
    EXPECT_EQ(b.position, b.size);
    EXPECT_EQ(snapshot.mapId, 3);
    EXPECT_EQ(snapshot.GetWidth(), 4);
    ASSERT_EQ(snapshot.events.size(), 3u);
    EXPECT_EQ(snapshot.events[2].x, 4);
    EXPECT_EQ(snapshot.zoom, 130);
    EXPECT_EQ(snapshot.carriedList, std::vector<int32_t>{42});
    EXPECT_EQ(gSceneController.mapLoading, omitted ? 1 : 0) << "the layers come from the map file next frame";
    EXPECT_EQ(snapshot.mapData.cells, values.cells) << "a snapshot keeps no layers the record left out";
    EXPECT_EQ(test::SavedBytes(snapshot), file) << omitted;
  }
}

// A snapshot read from a record without layers writes it without layers again, whatever the setting:
// writing its placeholder cells would replace the map's tiles at the next load.
TEST_F(MapSaveTest, LayersLeftOutStayLeftOut) {
  MapRecordValues values = SampleMapRecord();
  values.cells.clear();
  SaveBuffer b;
  test::BeginSaveRead(b, test::RecordBytes(&test::WriteMapRecord, values, kCurrentSaveVersion),
                      kCurrentSaveVersion);
  Zere_Map snapshot;
  ASSERT_TRUE(snapshot.Load(b, false));
  gSystem.mapSaveValue = 0;
  EXPECT_EQ(test::SavedBytes(snapshot),
            test::RecordBytes(&test::WriteMapRecord, values, kCurrentSaveVersion));

  // A 20 x 15 map keeps 4 bytes for its layers instead of 3600 with the setting on.
  test::MakeSmallMap(20, 15);
  const size_t stored = test::SavedBytes(gMap).size();
  gSystem.mapSaveValue = 1;
  EXPECT_EQ(stored - test::SavedBytes(gMap).size(), 3600u - 4u);
  // A first cell of -1 would read as the mark: such layers are left out too.
  gSystem.mapSaveValue = 0;
  gMap.mapData.cells[0] = -1;
  EXPECT_EQ(test::SavedBytes(gMap).size(), stored - 3596u);
}

TEST_F(MapSaveTest, OlderVersionsReadTheirLayout) {
  const struct {
    int version;
    bool layers, panZoom;
    size_t autotiles;
    size_t flags;  // words after the read
    int32_t flag;  // value of word 0 and of the last word
  } cases[] = {
      {99, false, false, 7, 56, 0x10F},  // byte flags into the low 8 bits
      {100, false, false, 7, 56, 0x0F}, {104, false, false, 7, 56, 0x0F}, {105, true, false, 7, 56, 0x0F},
      {113, true, false, 7, 56, 0x0F},  {114, true, true, 7, 56, 0x0F},   {115, true, true, 15, 56, 0x0F},
      {120, true, true, 15, 56, 0x0F},  {137, true, true, 15, 56, 0x0F},  {138, true, true, 31, 40, 0x0F},
  };
  const MapRecordValues values = SampleMapRecord();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    Zere_Map map;
    map.tileSets.assign(1, TileSet());  // the map's tileset 0 for versions before 115
    map.tileSets[0].flags.assign(40, 0x0F);
    map.tileFlags.assign(40, 0x100);
    map.autotileImageNames.fill("kept.png");
    SaveBuffer b;
    test::BeginSaveRead(b, test::RecordBytes(&test::WriteMapRecord, values, c.version), c.version);
    ASSERT_TRUE(map.Load(b, false));
    EXPECT_EQ(b.position, b.size);
    EXPECT_EQ(map.mapData.cells == values.cells, c.layers);
    EXPECT_EQ(map.zoom, c.panZoom ? 130 : 100);
    EXPECT_EQ(map.autotileImageNames[c.autotiles - 1], "auto" + std::to_string(c.autotiles - 1) + ".png");
    EXPECT_EQ(map.autotileImageNames[c.autotiles], "kept.png");
    if (c.version >= 115) {
      ASSERT_EQ(map.tileFlags.size(), c.flags);
      EXPECT_EQ(map.tileFlags[0], c.flag);
      EXPECT_EQ(map.tileFlags.back(), c.flag);
      if (c.flags == 56) {
        EXPECT_EQ(map.tileFlags[16], 0) << "autotile slots 16 to 31 inserted empty";
      }
    } else {
      EXPECT_EQ(map.tileFlags, map.tileSets[0].flags) << "the tileset's flags";
    }
  }
}

// The byte flags of the oldest files: the tileset's flags are taken afterwards, so the byte rule shows on a
// map whose tileset cannot be found.
TEST_F(MapSaveTest, ByteFlagsKeepTheHigherBits) {
  Zere_Map map;
  map.mapData.info.setting = 9;  // no such tileset: the flags read stay
  map.tileFlags.assign(40, 0x300);
  SaveBuffer b;
  test::BeginSaveRead(b, test::RecordBytes(&test::WriteMapRecord, SampleMapRecord(), 99), 99);
  ASSERT_TRUE(map.Load(b, false));
  ASSERT_EQ(map.tileFlags.size(), 56u);
  EXPECT_EQ(map.tileFlags[0], 0x30F);
  EXPECT_EQ(map.tileFlags[16], 0);
  EXPECT_EQ(map.tileFlags[55], 0x30F);
}

TEST_F(MapSaveTest, DamagedSizesAndCountsAreOverruns) {
  const struct {
    const char* what;
    int32_t width, height;
    bool omitted;
  } sizes[] = {
      {"width 0", 0, 3, false},
      {"height negative", 4, -1, true},
      {"huge area", 65536, 65536, true},
      {"area past the bound", 4096, 2048, true},
      {"cells past the file", 1000, 1000, false},
  };
  for (const auto& c : sizes) {
    MapRecordValues values = SampleMapRecord();
    values.width = c.width, values.height = c.height;
    if (c.omitted) values.cells.clear();
    SaveBuffer b;
    test::BeginSaveRead(b, test::RecordBytes(&test::WriteMapRecord, values, kCurrentSaveVersion),
                        kCurrentSaveVersion);
    Zere_Map map;
    const size_t cellsBefore = map.mapData.cells.size();
    EXPECT_FALSE(map.Load(b, false)) << c.what;
    EXPECT_TRUE(b.overrun) << c.what;
    EXPECT_EQ(map.mapData.cells.size(), cellsBefore) << c.what;
  }
  // Flag and event counts: negative, or more than the bytes left.
  for (const int32_t count : {-1, 0x40000000}) {
    for (const bool events : {false, true}) {
      MapRecordValues values = SampleMapRecord();
      values.events.clear();
      std::vector<uint8_t> bytes = test::RecordBytes(&test::WriteMapRecord, values, kCurrentSaveVersion);
      const size_t at = bytes.size() - 4 * 11 - 8 - 4 - (events ? 0 : 4 * 40 + 4);
      std::memcpy(&bytes[at], &count, 4);
      SaveBuffer b;
      test::BeginSaveRead(b, bytes, kCurrentSaveVersion);
      Zere_Map map;
      EXPECT_FALSE(map.Load(b, false)) << count << (events ? " events" : " flags");
      EXPECT_TRUE(b.overrun);
      EXPECT_TRUE(map.events.empty());
    }
  }
}

TEST_F(MapSaveTest, EveryCutOfTheRecordIsAnOverrun) {
  const std::vector<uint8_t> whole =
      test::RecordBytes(&test::WriteMapRecord, SampleMapRecord(), kCurrentSaveVersion);
  for (size_t n = 0; n < whole.size(); ++n) {
    SaveBuffer b;
    test::BeginSaveRead(b, std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)), kCurrentSaveVersion);
    Zere_Map map;
    EXPECT_FALSE(map.Load(b, false)) << "cut at " << n;
    EXPECT_TRUE(b.overrun) << "cut at " << n;
  }
}

TEST_F(MapSaveTest, EmptyCarriedListIsOneZeroInt) {
  test::MakeSmallMap(2, 2);
  const std::vector<uint8_t> bytes = test::SavedBytes(gMap);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), std::vector<uint8_t>(4, 0));
}

// A live load sets the map up from its file again and lays the record over it.
class MapLiveLoadTest : public MapSaveTest {
 protected:
  MapLiveLoadTest() : scope_(folder_) {
    savedDataPath_ = gDataPath;
    gDataPath = folder_.Path() + "Data/";
    gSystemDatabase.types.assign(1, test::MakeDatabaseType({2000, 1000, 1001, 1002, 1003}, 4));
  }
  ~MapLiveLoadTest() override { gDataPath = savedDataPath_; }

  // Map 3 with `events` events of ids 0.. on a 4 x 3 map.
  void WriteMap(int32_t events) {
    MapData map;
    map.info.width = 4, map.info.height = 3;
    map.ResetLayers();
    map.Cell(0, 1, 1) = 5;
    for (int32_t i = 0; i < events; ++i) {
      map.events.emplace_back().id = i;
      map.events.back().pages[0].commands.resize(3);  // a program the confirm key would start
    }
    folder_.WriteFile("Data/MapData/Map3.mps", test::WriteMapFile(map, test::PlainUtf8File()));
    gSystemDatabase.types[0].entries.SetStrings(3, {"MapData/Map3.mps"});
    gSystemDatabase.types[0].entries.SetInts(3, {-2, -2, 0, 0});
  }

  test::TempGameFolder folder_;
  test::DatabaseFolderScope scope_;
  std::string savedDataPath_;
};

TEST_F(MapLiveLoadTest, FewerEventsOnTheMapAreWarnedAndAppendedEmpty) {
  const struct {
    int32_t onMap, saved;
    bool warned;
  } cases[] = {{10, 12, true}, {12, 10, false}, {3, 3, false}};
  for (const auto& c : cases) {
    WriteMap(c.onMap);
    MapRecordValues values = SampleMapRecord();
    values.cells.clear();
    values.events.resize(size_t(c.saved));
    for (int32_t i = 0; i < c.saved; ++i) values.events[size_t(i)].id = i;
    SaveBuffer b;
    test::BeginSaveRead(b, test::RecordBytes(&test::WriteMapRecord, values, kCurrentSaveVersion),
                        kCurrentSaveVersion);
    errors_.Clear();
    gMap = Zere_Map();
    ASSERT_TRUE(gMap.Load(b, true));
    EXPECT_EQ(gMap.mapId, 3);
    EXPECT_EQ(gMap.events.size(), size_t(std::max(c.onMap, c.saved)));
    EXPECT_EQ(!errors_.Reports().empty(), c.warned) << c.onMap << " on the map, " << c.saved << " saved";
    EXPECT_EQ(gSceneController.mapLoading, 1);
    gMap.ReloadTileLayers(gMap.mapId);
    EXPECT_EQ(gMap.mapData.Cell(0, 1, 1), 5) << "layers from the map file";
    // Appended events have no page: refreshing and the start scans leave them alone.
    gMap.RefreshEvents();
    for (size_t i = size_t(c.onMap); i < gMap.events.size(); ++i) {
      EXPECT_TRUE(gMap.events[i].data.pages.empty());
      EXPECT_EQ(gMap.events[i].currentPage, -1);
      EXPECT_TRUE(gMap.events[i].commands.empty());
      gMap.events[i].CheckTouchHere();
      EXPECT_EQ(gMap.events[i].startRequest, 0);
    }
  }
}

// A record without layers sizes them for its W and H only where the map becomes live (the map file fills
// them in the next frame, a size that differs from the map's is kept); a snapshot keeps W and H without
// layers, whatever size the record claims, and writes the mark again.
TEST_F(MapLiveLoadTest, LayersLeftOutAreLaidOutOnlyForTheLiveMap) {
  const struct {
    bool live;
    int32_t width, height;
    size_t cells;
  } cases[] = {{false, 2048, 2048, 0}, {true, 8, 5, 3 * 8 * 5}};
  WriteMap(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.live ? "live" : "snapshot");
    MapRecordValues values = SampleMapRecord();
    values.cells.clear();
    values.width = c.width, values.height = c.height;
    const std::vector<uint8_t> file = test::RecordBytes(&test::WriteMapRecord, values, kCurrentSaveVersion);
    SaveBuffer b;
    test::BeginSaveRead(b, file, kCurrentSaveVersion);
    Zere_Map snapshot;
    Zere_Map& map = c.live ? gMap : snapshot;
    ASSERT_TRUE(map.Load(b, c.live));
    EXPECT_EQ(map.GetWidth(), c.width);
    EXPECT_EQ(map.GetHeight(), c.height);
    EXPECT_EQ(map.mapData.cells, std::vector<int32_t>(c.cells, 0));
    EXPECT_EQ(gSceneController.mapLoading, 1);
    if (!c.live) {
      EXPECT_EQ(map.mapData.cells.capacity(), 0u) << "nothing held for the layers";
      EXPECT_EQ(test::SavedBytes(snapshot), file) << "the mark is written again";
    }
  }
}

}  // namespace
