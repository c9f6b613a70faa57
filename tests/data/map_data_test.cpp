/*
 * Checks the loading of map files: header, cells, events and their pages, in the plain, scrambled,
 * UTF-8 and code page forms. SmallMap gives a map with known contents, LoadEdited lets a case
 * change that map or its stored form, and Load writes the bytes to a temporary folder and loads
 * them by path. A map that cannot be parsed makes the load return false and show one message box,
 * which boxes_ records. A wrong checksum goes further: it renames the file and ends the process.
 */
#include "data/map_data.h"

#include <gtest/gtest.h>

#include <functional>

#include "authoring/data_writers.h"
#include "authoring/database_writers.h"
#include "authoring/temp_game_folder.h"
#include "files/file_data_stream.h"
#include "messages/translate.h"
#include "support/fake_hooks.h"

namespace {

MapEventData MakeEvent(int32_t id, std::string name = "") {
  MapEventData event;
  event.id = id;
  event.name = std::move(name);
  return event;
}

MapData SmallMap() {
  MapData map;
  map.info.name = "町の地図";
  map.info.setting = 3;
  map.info.width = 3;
  map.info.height = 2;
  map.ResetLayers();
  // Each cell holds its own index, so a cell that is read into the wrong place changes the result.
  // With 3 by 2 cells in three layers the values run from 0 to 17.
  for (size_t i = 0; i < map.cells.size(); ++i) map.cells[i] = int32_t(i);
  MapEventData event = MakeEvent(4, "扉");
  event.x = 1;
  event.y = 2;
  event.options = {9, 8};
  // Page 0 keeps its defaults and page 1 gets distinct values, so mixing up the two pages would
  // show.
  event.pages.resize(2);
  EventPage& page = event.pages[1];
  page.tileNumber = 12;
  page.graphicFile = "人物.png";
  page.direction = 8;
  page.conditions.startKind = 3;
  page.conditions.flags = {0x21, 0x51, 0x20, 0x20};
  page.conditions.leftCodes = {1000001, 2000000, 0, 0};
  page.conditions.rightValues = {5, 1100003, 0, 0};
  page.route.options = {1, 2, 3, 4, 5, 6};
  // The closing command has code 0 here, but loading turns the last code into COMMAND_END, so
  // stored and loaded commands are not equal in full.
  page.commands = {test::MakeCommand({101}, {"こんにちは"}), test::MakeCommand({0})};
  page.options = {255, 1, 2, 3};
  map.events.push_back(event);
  return map;
}

class MapDataTest : public ::testing::Test {
 protected:
  bool Load(MapData& map, const std::vector<uint8_t>& file) {
    return map.LoadPath(folder_.WriteFile("Data/MapData/m.mps", file), "MapData/m.mps");
  }
  // Loads SmallMap() written after `edit` changed it or its form.
  bool LoadEdited(MapData& map, const std::function<void(MapData&, test::MapFileForm&)>& edit) {
    MapData stored = SmallMap();
    test::MapFileForm form;
    edit(stored, form);
    return Load(map, test::WriteMapFile(stored, test::PlainUtf8File(), form));
  }
  test::TempGameFolder folder_;
  test::DatabaseFolderScope gameFolder_{folder_};  // a damaged map is renamed inside the game folder
  test::MessageBoxRecorder boxes_;
};

TEST_F(MapDataTest, EveryFileFormLoadsHeaderCellsEventsAndPages) {
  // The default options stand for the scrambled UTF-8 form, so scrambledUtf8 is used unchanged.
  test::DataFileOptions scrambledUtf8, scrambledCodePage, plainSeeded = test::PlainCodePageFile();
  scrambledCodePage.utf8 = false;
  plainSeeded.seeds[0] = 7;  // checksum verified without scrambling
  const std::pair<const char*, test::DataFileOptions> forms[] = {
      {"plain UTF-8", test::PlainUtf8File()},
      {"plain code page", test::PlainCodePageFile()},
      {"scrambled UTF-8", scrambledUtf8},
      {"scrambled code page", scrambledCodePage},
      {"plain with seeds", plainSeeded}};
  const MapData stored = SmallMap();
  for (const auto& [name, options] : forms) {
    SCOPED_TRACE(name);
    MapData map;
    ASSERT_TRUE(Load(map, test::WriteMapFile(stored, options)));
    EXPECT_EQ(map.info.name, "町の地図");
    EXPECT_EQ(map.info.setting, 3);
    EXPECT_EQ(map.info.eventCount, 1);
    EXPECT_EQ(map.cells, stored.cells);
    // The highest layer, x and y must lead to the last cell, 17, which checks the index arithmetic
    // at its upper end.
    EXPECT_EQ(map.Cell(2, 2, 1), int32_t(map.cells.size() - 1));
    ASSERT_EQ(map.events.size(), 1u);
    const MapEventData& event = map.events[0];
    EXPECT_EQ(event.name, "扉");
    EXPECT_EQ(event.options, (std::vector<uint8_t>{9, 8}));
    ASSERT_EQ(event.pages.size(), 2u);
    const EventPage& page = event.pages[1];
    EXPECT_EQ(page.graphicFile, "人物.png");
    EXPECT_EQ(page.tileNumber, 12);
    EXPECT_EQ(page.direction, 8);
    EXPECT_EQ(page.conditions.startKind, 3);
    EXPECT_EQ(page.conditions.flags, stored.events[0].pages[1].conditions.flags);
    EXPECT_EQ(page.conditions.rightValues[1], 1100003);
    EXPECT_EQ(page.route.options, stored.events[0].pages[1].route.options);
    EXPECT_EQ(page.commands[0].texts[0], "こんにちは");
    EXPECT_EQ(page.commands[1].args[0], COMMAND_END);
    // The end command is included in the count.
    EXPECT_EQ(page.commandCount, 2);
    // Four option bytes are one more than a new page has, so loading has to lengthen the list
    // rather than fill the existing bytes.
    EXPECT_EQ(page.options, (std::vector<uint8_t>{255, 1, 2, 3})) << "every page option byte is kept";
  }
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(MapDataTest, EventsAreOrderedByIdKeepingFileOrderForEqualIds) {
  MapData stored = SmallMap();
  // The ids 5, 2, 9, 2 become 2, 2, 5, 9. "b" stays ahead of "d" because it comes first in the
  // file, so the sort has to be a stable one.
  stored.events = {MakeEvent(5, "a"), MakeEvent(2, "b"), MakeEvent(9, "c"), MakeEvent(2, "d")};
  MapData map;
  ASSERT_TRUE(Load(map, test::WriteMapFile(stored, test::PlainUtf8File())));
  std::string order;
  for (const MapEventData& e : map.events) order += e.name;
  EXPECT_EQ(order, "bdac");
  // FindEvent gives a position in the sorted list, not an id, and the first of two equal ids wins.
  EXPECT_EQ(map.FindEvent(2), 0);
  EXPECT_EQ(map.FindEvent(9), 3);
  // 7 lies between the ids 5 and 9, so a search that stops at the nearest id must still report
  // that nothing was found.
  EXPECT_EQ(map.FindEvent(7), -1);
}

TEST_F(MapDataTest, StoredShapesFromTheFile) {
  struct Case {
    const char* name;
    std::function<void(MapData&, test::MapFileForm&)> edit;
    std::function<void(const MapData&)> check;
  };
  const Case cases[] = {
      {"-1 in place of cells leaves every cell 100000",
       [](MapData&, test::MapFileForm& f) { f.cells = false; },
       [](const MapData& m) {
         // The 18 cells are 3 by 2 in three layers.
         EXPECT_EQ(m.cells, std::vector<int32_t>(18, MAP_EMPTY_CELL));
         EXPECT_EQ(m.events.size(), 1u) << "events follow the marker";
       }},
      {"page count 0 keeps one new page", [](MapData& m, test::MapFileForm&) { m.events[0].pages.clear(); },
       [](const MapData& m) {
         const EventPage& p = m.events[0].pages.at(0);
         EXPECT_EQ(m.events[0].pages.size(), 1u);
         EXPECT_EQ(p.conditions.startKind, 0);
         EXPECT_EQ(p.conditions.flags[0], 0x20);
         // The code stays 0 here, because no command list was read whose last code would be
         // replaced.
         EXPECT_EQ(p.commands.at(0).args, std::vector<int32_t>{0});
       }},
      {"one option byte keeps the other two",
       [](MapData& m, test::MapFileForm&) { m.events[0].pages[0].options = {7}; },
       [](const MapData& m) {
         // The stored byte replaces the first of the three default options, and the list is not
         // shortened to the stored count of 1.
         EXPECT_EQ(m.events[0].pages[0].options, (std::vector<uint8_t>{7, 0, 0}));
       }},
      {"format letter e", [](MapData&, test::MapFileForm& f) { f.formatLetter = 'e'; },
       [](const MapData& m) { EXPECT_EQ(m.info.width, 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapData map;
    ASSERT_TRUE(LoadEdited(map, c.edit));
    c.check(map);
  }
}

TEST_F(MapDataTest, DamagedMapsAreRefusedWithTheMessage) {
  struct Case {
    const char* name;
    std::function<void(MapData&, test::MapFileForm&)> edit;
    bool clearedInfo;  // the map is left with a default header
  };
  // Without cells the file needs few bytes whatever size it claims, so 100000 by 100000, or 10^10
  // cells per layer, has to be refused by its size alone. With 1000 by 1000 the file would need
  // 3,000,000 cells but SmallMap has 18, so there the missing bytes decide.
  const Case cases[] = {
      {"format letter g", [](MapData&, test::MapFileForm& f) { f.formatLetter = 'g'; }, true},
      {"zero width",
       [](MapData& m, test::MapFileForm& f) { m.info.width = 0, m.cells.clear(), f.cells = false; }, false},
      {"negative height", [](MapData& m, test::MapFileForm& f) { m.info.height = -2, f.cells = false; },
       false},
      {"huge map without cells",
       [](MapData& m, test::MapFileForm& f) { m.info.width = m.info.height = 100000, f.cells = false; },
       false},
      {"cells beyond the file",
       [](MapData& m, test::MapFileForm&) { m.info.width = 1000, m.info.height = 1000; }, false},
      {"page without commands", [](MapData& m, test::MapFileForm&) { m.events[0].pages[0].commands.clear(); },
       false},
      {"negative indent",
       [](MapData& m, test::MapFileForm&) { m.events[0].pages[0].commands[0].indent = -3; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapData map;
    // The event gives the map old contents, so the cleared case can show that they are removed.
    map.events.push_back(MakeEvent(1));
    // One recorder serves all cases, so the count before the load is what shows that this case
    // adds exactly one box.
    const size_t before = boxes_.Boxes().size();
    EXPECT_FALSE(LoadEdited(map, c.edit));
    ASSERT_EQ(boxes_.Boxes().size(), before + 1);
    EXPECT_EQ(boxes_.Boxes().back().title, TranslateText(u"マップ移動エラー"));
    EXPECT_NE(boxes_.Boxes().back().text.find("MapData/m.mps"), std::string::npos);
    // A wrong format letter leaves the map with the default header, width 20 and the name for
    // "none", and without cells or events. For the other cases the state of the map is not
    // checked, so callers should go by the return value.
    if (c.clearedInfo) {
      EXPECT_EQ(map.info.width, 20);
      EXPECT_EQ(map.info.name, TranslateText(u"なし"));
      EXPECT_TRUE(map.cells.empty());
      EXPECT_TRUE(map.events.empty());
    }
    EXPECT_EQ(gFileDataStream.size, 0) << "the buffer is released";
  }
}

TEST_F(MapDataTest, MissingFileAndEmptyNameHaveTheirOwnMessages) {
  MapData map;
  EXPECT_FALSE(map.LoadPath(folder_.PathOf("Data/none.mps"), "none.mps"));
  EXPECT_FALSE(map.LoadPath(folder_.PathOf("Data/"), ""));
  ASSERT_EQ(boxes_.Boxes().size(), 2u);
  // The message for a missing file holds the full path, whereas a damaged map is reported by the
  // name given as the second argument.
  EXPECT_NE(boxes_.Boxes()[0].text.find(folder_.PathOf("Data/none.mps")), std::string::npos);
  EXPECT_EQ(boxes_.Boxes()[1].text,
            TranslateText(u"マップファイル名が設定されていないマップに移動しようとしました。"));
  EXPECT_EQ(boxes_.Boxes()[0].title, TranslateText(u"読み込みエラー"));
}

TEST_F(MapDataTest, ChecksumCoversOnlyTheBytesUpToTheParseEnd) {
  test::DataFileOptions seeded = test::PlainUtf8File();
  // The file stays unscrambled, so a fixed offset in it still points at known contents.
  seeded.seeds[1] = 9;
  std::vector<uint8_t> file = test::WriteMapFile(SmallMap(), seeded);
  file.push_back(0x55);  // beyond the parse end: not covered
  MapData map;
  EXPECT_TRUE(Load(map, file));

  // The trap must exist before the load: it turns the end of the process into a ProcessExit
  // exception that the test can catch.
  test::ExitTrap exitTrap;
  // One flipped bit in the name leaves all counts and sizes valid, so the map would still parse
  // and the checksum is what detects the change.
  file[30] ^= 0x01;  // inside the map name: covered
  EXPECT_THROW(Load(map, file), test::ProcessExit);
  // The file is renamed before the process ends, so the next start does not find the damaged map
  // under its usual name.
  EXPECT_TRUE(folder_.Exists("Data/MapData/m.mps.broken"));
}

}  // namespace
