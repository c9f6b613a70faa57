/*
 * Writes a minimal set of game files into a temporary folder, shaped by the fields of a SmallGame.
 * It starts from the default settings and plain databases, overwrites the entries that the game
 * description controls, and passes the results to the file writers. The system database is edited
 * in memory first and written last, so each change must come before that final call.
 */
#include "authoring/game_writer.h"

#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "authoring/database_writers.h"

namespace test {

void WriteSmallGame(const TempGameFolder& folder, const SmallGame& game) {
  BasicDataFile basic = BasicDataFile::Defaults();
  basic.bytes[3] = game.midi;
  basic.bytes[4] = game.framesPerSecond;
  basic.bytes[18] = game.smoothScaling;
  basic.bytes[19] = game.runInactive;
  basic.bytes[20] = game.language;
  basic.bytes[21] = 1;  // the stored screen size is used
  basic.shorts[15] = game.dataVersion;
  basic.shorts[16] = game.screenWidth;
  basic.shorts[17] = game.screenHeight;
  folder.WriteFile("Data/BasicData/Zere.dat", WriteBasicDataFile(basic, PlainUtf8File()));

  std::vector<CommonEvent> events(size_t(game.commonEvents));
  // Each event's id equals its position, so the third one has id 2 and the name "ce2".
  for (size_t i = 0; i < events.size(); ++i)
    events[i].id = int32_t(i), events[i].name = "ce" + std::to_string(i);
  folder.WriteFile("Data/BasicData/CommonEvent.dat", WriteCommonEventFile(events, PlainUtf8File()));
  folder.WriteFile("Data/BasicData/TileSetData.dat", WriteTileSetFile({TileSet()}, 4, PlainUtf8File()));

  WriteDatabaseFiles(folder, "BasicData/DataBase", PlainDatabase(game.userTypes));
  WriteDatabaseFiles(folder, "BasicData/CDataBase", PlainDatabase(game.changeableTypes));
  Database system = PlainDatabase(game.systemTypes);
  if (game.systemTypes > 0) {
    // The map list: the start map's file, no change of music or panorama, no loops.
    system.types[0] = MakeDatabaseType({2000, 1000, 1001, 1002, 1003}, game.startMap + 1);
    system.definitions[0] = MakeDatabaseTypeDef("maps", {"file", "bgm", "bgs", "loop", "panorama"}, {"map"});
    system.types[0].entries.SetStrings(size_t(game.startMap), {"MapData/Start.mps"});
    system.types[0].entries.SetInts(size_t(game.startMap), {-2, -2, 0, -2});
    folder.WriteFile("Data/MapData/Start.mps", WriteMapFile(MapData(), PlainUtf8File()));
  }
  // Type 7 exists only from eight types on. Its single entry, made by PlainDatabase, receives the
  // start map and position.
  if (game.systemTypes > 7) {
    system.types[7].entries.SetInts(0, {game.startMap, game.startX, game.startY});
  }
  if (game.systemTypes >= 16 && game.normalVariables > 0) {
    // Only the number of entries changes here, one for each normal variable; the definition stays
    // the plain one with a single entry name.
    system.types[14] = MakeDatabaseType({1000, 1001, 1002}, game.normalVariables);
  }
  WriteDatabaseFiles(folder, "BasicData/SysDataBase", system);
}

}  // namespace test
