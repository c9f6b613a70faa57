/*
 * Generates a small game from code alone: drawn images, a sound, a tileset, databases, common
 * events and three maps. The builders return their data in memory, and the Write functions put it
 * under Data/ in the game folder. WriteSampleGameInto runs the whole path: it writes the game into
 * a temporary folder, packs it there if asked and only then copies it to the destination. Events,
 * maps and databases refer to each other by shared numbers, such as variables and common event
 * IDs.
 */
#include "authoring/sample_game.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "authoring/archive_packer.h"
#include "authoring/data_writers.h"
#include "authoring/database_writers.h"
#include "authoring/folder_tree.h"
#include "authoring/sample_events.h"
#include "authoring/sample_tour.h"
#include "authoring/sound_writers.h"
#include "authoring/write_file.h"
#include "files/key_file.h"
#include "files/probe_archive.h"

namespace test {
namespace {

using namespace sample;
using namespace sample_parts;

constexpr int kMapWidth = 20, kMapHeight = 15;
constexpr int32_t kGrass = 0, kWall = 1, kFloor = 2, kDoorMat = 3;
constexpr int32_t kWater = 200000;  // autotile 2, every quarter its first pattern
constexpr int32_t kPlayerTileX = 9180000, kPlayerTileY = 9180001;
constexpr int32_t kFirstTourEvent = 3;  // after the counter, the welcome and the sum

// One tile of the base image: grass with blades, a brick wall, planks, a red mat, the open (transparent)
// last tile; the rest are plain cells.
uint32_t TilePixel(int tile, int x, int y) {
  switch (tile) {
    case kGrass:
      return Opaque((x * 7 + y * 13) % 11 == 0 ? 0x3C8C3Cu : 0x58B048u);
    case kWall:
      // Joints run along every eighth row; the upright ones stand 16 pixels apart and shift by 8
      // with each course, at x = 0 and 16 in the first, 8 and 24 in the second.
      return Opaque((y % 8 == 0 || (x + (y / 8) * 8) % 16 == 0) ? 0x505050u : 0x9A9088u);
    case kFloor:
      return Opaque(y % 8 == 0 ? 0x6A4A2Au : 0xB08050u);
    case kDoorMat:
      return Opaque((x < 3 || y < 3 || x > kTile - 4 || y > kTile - 4) ? 0xF0D040u : 0xB02828u);
    case kOpenTile:
      return 0;
    default:
      return Opaque(0x202020u + uint32_t(tile) * 0x0A0A0Au);
  }
}

std::vector<uint8_t> TileImage() {
  // Tiles count row by row, eight to a row: pixel (40, 35) is tile 9 at (8, 3) within it.
  return Draw(8 * kTile, 2 * kTile, [](int x, int y) { return TilePixel(y / kTile * 8 + x / kTile, x % kTile, y % kTile); });
}

// Two frames of water, five rows of patterns: the waves move one frame to the next.
std::vector<uint8_t> WaterAutotile() {
  return Draw(2 * kTile, 5 * kTile, [](int x, int y) {
    const int frame = x / kTile;
    // The second frame starts at x = 32, a multiple of 16, so only the 8 added for it moves the
    // stripes, by half their spacing.
    const bool wave = (x + y * 3 + frame * 8) % 16 < 2;
    const bool edge = (y / kTile) != 4 && (x % kTile < 2 || y % kTile < 2);
    return Opaque(edge ? 0x305880u : wave ? 0xD0E8FFu : 0x3070D0u);
  });
}

// A character sheet: three walking patterns a row, one row for each of down, left, right and up. A round
// head over a body in `cloth`, the eyes showing the direction.
std::vector<uint8_t> CharacterSheet(uint32_t cloth) {
  constexpr int kW = 32, kH = 48;
  return Draw(3 * kW, 4 * kH, [cloth](int px, int py) -> uint32_t {
    const int pattern = px / kW, row = py / kH, x = px % kW, y = py % kH;
    const int dx = x - 16, dy = y - 14;
    const int eyeShift = row == 1 ? -4 : row == 2 ? 4 : 0;
    // The eyes come before the head because they lie on it and the first match wins. They sit at x
    // = 12 and 20 facing down, 8 and 16 left, 16 and 24 right, and are left out of the row facing
    // up.
    if (row != 3 && dy >= -2 && dy <= 0 && (x == 12 + eyeShift || x == 20 + eyeShift)) return Opaque(0x101010u);
    if (dx * dx + dy * dy <= 64) return Opaque(0xF0C8A0u);
    // The legs move in opposite directions: they start at x = 8 and 20 in the first pattern, 10
    // and 18 in the middle one, 12 and 16 in the last.
    const int leg = pattern == 0 ? -2 : pattern == 2 ? 2 : 0;
    if (y >= 23 && y < 38 && x >= 9 && x < 23) return Opaque(cloth);
    if (y >= 38 && y < 46 && ((x >= 10 + leg && x < 14 + leg) || (x >= 18 - leg && x < 22 - leg)))
      return Opaque(0x403020u);
    return 0;
  });
}

// The shadow under every character: a dark ellipse in each of the sheet's cells.
std::vector<uint8_t> ShadowSheet() {
  return Draw(3 * kTile, 4 * 8, [](int px, int py) {
    const int dx = px % kTile - kTile / 2, dy = py % 8 - 4;
    // The factor 16 flattens the circle: it reaches 14 pixels to each side (196 <= 200) but only 3
    // up or down (144), which fits the 8-pixel cell.
    return dx * dx + 16 * dy * dy <= 200 ? 0x80000000u : 0u;
  });
}

// A nine-cell window skin: a light frame round a translucent blue middle.
std::vector<uint8_t> WindowSkin() {
  return Draw(48, 48, [](int x, int y) {
    const bool frame = x < 3 || y < 3 || x > 44 || y > 44;
    return frame ? Opaque(0xE8E8F0u) : 0xC0203060u;
  });
}

// The choice cursor (nine cells) and the next-page marker.
std::vector<uint8_t> ChoiceCursor() {
  return Draw(48, 48, [](int x, int y) {
    const bool frame = x < 2 || y < 2 || x > 45 || y > 45;
    return frame ? Opaque(0xFFF080u) : 0x40FFF080u;
  });
}

std::vector<uint8_t> NextPageMarker() {
  // A triangle pointing down: row 4 spans x = 0 to 15 and each row loses a pixel at both ends,
  // leaving 7 and 8 in row 11.
  return Draw(16, 16, [](int x, int y) { return y >= 4 && y < 12 && x >= y - 4 && x < 20 - y ? Opaque(0xFFFFFFu) : 0u; });
}

// ---- Event programs ----

// Two choices without a cancel case; the case lines name the choices from slot value 2.
std::vector<EventCommand> AskYesOrNo(const std::string& question, int32_t variable) {
  // The commands after a case line carry indent 1, which puts them inside that case. Case value 2
  // is Yes and stores 1; 3 is No and stores 2.
  return {MakeCommand({101}, {question}), MakeCommand({102, 2}, {"Yes", "No"}),
          MakeCommand({402, 2}), SetVariable(variable, 1, 0, 1),
          MakeCommand({402, 3}), SetVariable(variable, 2, 0, 1), MakeCommand({499})};
}

// The elder: asks, keeps the answer in kChoice, steps aside along a route and erases himself.
std::vector<EventCommand> ElderProgram() {
  std::vector<EventCommand> program = AskYesOrNo("Welcome to the village.\nShall I step aside?", kChoice);
  for (EventCommand c : {AddVariable(kTalks, 10), MoveAndWait(kThisEvent, {kStepRight}), MakeCommand({202}),
                         MakeCommand({173, kThisEvent, 0}), End()})
    program.push_back(std::move(c));
  return program;
}

MapData BlankMap(const std::string& name, int32_t ground) {
  // The qualifier is needed: a bare BlankMap here finds only the two-argument overload, which
  // hides the one from sample_parts.
  return sample_parts::BlankMap(name, kMapWidth, kMapHeight, ground, kWall);
}

MapData FieldMap() {
  MapData map = BlankMap("Field", kGrass);
  for (int x = 14; x < 18; ++x)
    for (int y = 10; y < 13; ++y) map.Cell(0, x, y) = kWater;
  map.Cell(1, kDoorX, kDoorY) = kDoorMat;
  map.events.push_back(Event(0, "Elder", kElderX, kElderY, Page(0, ElderProgram(), "CharaChip/Elder.png")));
  EventPage door = Page(3, {MakeCommand({130, -1, kHouseX, kHouseY, kHouseMap, 0}), End()});
  door.route.options[4] |= 0x08;  // passed through: the player steps onto the mat
  map.events.push_back(Event(1, "Door", kDoorX, kDoorY, door));
  for (int32_t k = 0; k < kWalkers; ++k) {
    EventPage walker = Page(0, {End()}, "CharaChip/Walker.png");
    // Two steps right and two left end where they began, so the repeated route does not drift.
    // Walker k uses columns 2 + 4k to 4 + 4k, so neighbours' routes do not overlap: walker 1
    // covers 6 to 8, walker 2 covers 10 to 12.
    walker.route = Route({kStepRight, kStepRight, kStepLeft, kStepLeft}, kCustomRoute, kRouteRepeats);
    walker.route.options[3] = 1;  // a step every 20 frames
    map.events.push_back(Event(2 + k, "Walker", 2 + 4 * k, 2 + (k % 2), walker));
  }
  return map;
}

MapData HouseMap() {
  MapData map = BlankMap("House", kFloor);
  // The player's tile is given as variable IDs, not numbers, so the position is read when the
  // commands run.
  map.events.push_back(Event(0, "Greeter", 10, 4,
                             Page(1, {SetVariable(kInHouse, 1), SetVariable(kArrivedX, kPlayerTileX),
                                      SetVariable(kArrivedY, kPlayerTileY), MakeCommand({173, kThisEvent, 0}), End()},
                                  "CharaChip/Elder.png")));
  map.events.push_back(GuideEvent(1, kFirstTourEvent));
  return map;
}

// Common events: 0 counts frames in parallel, 1 runs once automatically and calls 2 with two arguments,
// 2 sums its arguments.
std::vector<CommonEvent> CommonEvents(const SampleGameOptions& options) {
  // The three events here take IDs 0 to 2, each its place in the list. The tour's events are told
  // to start at 3, so they must be appended directly after these for calls by number to reach the
  // right event.
  std::vector<CommonEvent> events(kFirstTourEvent);
  events[0].name = "Counter";
  events[0].start = 0x12;  // parallel while the condition variable >= 0
  events[0].conditionVariable = kVariable + 9;
  events[0].commands = {AddVariable(kCounter, 1), End()};
  events[1].name = "Welcome";
  events[1].start = 0x21;  // automatic while kWelcomed = 0
  events[1].conditionVariable = kVariable + kWelcomed;
  // kWelcomed is set first, which ends the start condition, so the event does not start again.
  events[1].commands = {SetVariable(kWelcomed, 1), CallCommonEvent(2, {5, 6}), End()};
  events[2].name = "Sum";
  events[2].start = 0x20;
  // Both operands are IDs of the event's own variables, which hold the arguments; the call with 5
  // and 6 leaves 11 in kSum.
  events[2].commands = {SetVariable(kSum, kSelfFirst, kSelfFirst + 1), End()};
  for (size_t i = 0; i < events.size(); ++i) events[i].id = int32_t(i);
  for (CommonEvent& e : TourCommonEvents(kFirstTourEvent, options)) events.push_back(std::move(e));
  return events;
}

// ---- Databases ----

constexpr int32_t kMapListType = 0, kStartPositionType = 7, kShadowType = 9, kWindowImagesType = 10, kNormalVariablesType = 14;

Database SystemDatabase() {
  Database db = PlainDatabase(16);
  // Columns numbered from 1000 hold integers and those from 2000 strings. SetInts and SetStrings
  // each fill their own kind in order, so the four integers set below are bgm, bgs, loop and
  // panorama, although file stands before them.
  db.types[kMapListType] = MakeDatabaseType({2000, 1000, 1001, 1002, 1003, 2001, 2002, 2003}, 4);
  db.definitions[kMapListType] =
      MakeDatabaseTypeDef("maps", {"file", "bgm", "bgs", "loop", "panorama", "bgm file", "bgs file", "panorama text"},
                          {"none", "field", "house", "garden"});
  const char* files[] = {"", "MapData/Field.mps", "MapData/House.mps"};
  for (size_t m = 0; m < 3; ++m) {
    db.types[kMapListType].entries.SetStrings(m, {files[m]});
    db.types[kMapListType].entries.SetInts(m, {-2, -2, 0, -2});
  }
  db.types[kStartPositionType].entries.SetInts(0, {kFieldMap, kStartX, kStartY});
  db.types[kWindowImagesType] = MakeDatabaseType({2000, 1000}, 3);
  db.definitions[kWindowImagesType] =
      MakeDatabaseTypeDef("windows", {"file", "count"}, {"next page", "choice skin", "choice cursor"});
  const char* images[] = {"SystemFile/NextPage.png", "SystemFile/ChoiceSkin.png", "SystemFile/ChoiceCursor.png"};
  for (size_t e = 0; e < 3; ++e) {
    db.types[kWindowImagesType].entries.SetStrings(e, {images[e]});
    db.types[kWindowImagesType].entries.SetInts(e, {1});
  }
  db.types[kShadowType] = MakeDatabaseType({2000}, 1);
  db.definitions[kShadowType] = MakeDatabaseTypeDef("shadows", {"file"}, {"round"});
  db.types[kShadowType].entries.SetStrings(0, {"CharaChip/Shadow.png"});
  db.types[kNormalVariablesType] = MakeDatabaseType({1000}, kNormalVariables);
  db.definitions[kNormalVariablesType] = MakeDatabaseTypeDef("variables", {"value"}, {});
  AddTourSystemData(db, kMapListType);
  return db;
}

void WriteBasicData(const TempGameFolder& folder) {
  BasicDataFile basic = BasicDataFile::Defaults();
  basic.strings[0] = "Zere Sample Game";
  basic.strings[7] = "CharaChip/Hero.png";
  basic.bytes[0] = kTile;
  basic.bytes[1] = 4;   // four-direction character sheets
  basic.bytes[2] = 4;   // four-direction movement
  basic.bytes[3] = 1;   // MIDI music, when a synthesizer is installed
  basic.bytes[8] = 1;   // whole-tile steps
  basic.bytes[21] = 1;  // the stored screen size is used
  // 640 by 480 is exactly one map: 20 by 15 tiles of 32 pixels.
  basic.shorts[16] = 640;
  basic.shorts[17] = 480;
  folder.WriteFile("Data/BasicData/Zere.dat", WriteBasicDataFile(basic, PlainUtf8File()));
}

void WriteTileSet(const TempGameFolder& folder) {
  TileSet tiles;
  tiles.name = "Outdoors";
  tiles.imageNames[0] = "MapChip/Tiles.png";
  tiles.imageNames[1] = "MapChip/Water.png";
  // The first 32 slots belong to autotiles and the 16 after them to the base image, so tile n is
  // at 32 + n and kOpenTile, 15, takes the last, 47.
  tiles.tags.assign(32 + 16, 0);
  tiles.flags.assign(32 + 16, 0);
  tiles.flags[1] = 0x0F;          // water blocks
  tiles.flags[32 + kWall] = 0x0F;  // walls block
  tiles.flags[32 + kOpenTile] = 0x0F;
  folder.WriteFile("Data/BasicData/TileSetData.dat", WriteTileSetFile({tiles}, 4, PlainUtf8File()));
}

// Maps, databases and the tileset store these names without the leading Data/, so a file renamed
// here must be renamed there too: FieldMap's CharaChip/Elder.png is written as
// Data/CharaChip/Elder.png.
void WriteAssets(const TempGameFolder& folder) {
  folder.WriteFile("Data/MapChip/Tiles.png", TileImage());
  folder.WriteFile("Data/MapChip/Water.png", WaterAutotile());
  folder.WriteFile("Data/CharaChip/Hero.png", CharacterSheet(0x3050C0u));
  folder.WriteFile("Data/CharaChip/Elder.png", CharacterSheet(0x8040A0u));
  folder.WriteFile("Data/CharaChip/Walker.png", CharacterSheet(0xC07020u));
  folder.WriteFile("Data/CharaChip/Guide.png", CharacterSheet(0x30A060u));
  folder.WriteFile("Data/CharaChip/Shadow.png", ShadowSheet());
  folder.WriteFile("Data/SystemFile/ChoiceSkin.png", WindowSkin());
  folder.WriteFile("Data/SystemFile/ChoiceCursor.png", ChoiceCursor());
  folder.WriteFile("Data/SystemFile/NextPage.png", NextPageMarker());
  folder.WriteFile("Data/SE/Chime.wav", MakeWav(MakeSine(1, 22050, 4410, 880.0)));
}

}  // namespace

void WriteSampleGame(const TempGameFolder& folder, const SampleGameOptions& options) {
  WriteBasicData(folder);
  WriteTileSet(folder);
  WriteAssets(folder);
  WriteTourAssets(folder);
  folder.WriteFile("Data/BasicData/CommonEvent.dat", WriteCommonEventFile(CommonEvents(options), PlainUtf8File()));
  WriteDatabaseFiles(folder, "BasicData/DataBase", PlainDatabase(2));
  WriteDatabaseFiles(folder, "BasicData/CDataBase", PlainDatabase(3));
  WriteDatabaseFiles(folder, "BasicData/SysDataBase", SystemDatabase());
  folder.WriteFile("Data/MapData/Field.mps", WriteMapFile(FieldMap(), PlainUtf8File()));
  folder.WriteFile("Data/MapData/House.mps", WriteMapFile(HouseMap(), PlainUtf8File()));
  folder.WriteFile("Data/MapData/Garden.mps", WriteMapFile(GardenMap(), PlainUtf8File()));
}

void PackDataFolder(const std::string& gameFolder) {
  const std::string folder = gameFolder.empty() || gameFolder.back() == '/' ? gameFolder : gameFolder + "/";
  const std::string data = folder + "Data/";
  std::vector<ArchivePackFile> files;
  for (std::string& name : authoring::FilesBelow(data)) {
    std::string bytes = ReadWholeFile(data + name);
    files.push_back({std::move(name), std::move(bytes), ArchiveCoding::kBoth});
  }
  ArchivePackOptions options;
  options.keyString = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
  WriteWholeFile(folder + "Data.tarv", PackArchive(files, options));
  // The loose files go only after the archive is written; an exception in reading, packing or
  // writing leaves them in place.
  if (!authoring::RemoveTree(data)) ThrowFileError("cannot remove", data, errno);
}

void WriteSampleGameInto(const std::string& out, bool archive, const SampleGameOptions& options) {
  // Everything is written and packed in a temporary folder first, so an exception up to that point
  // leaves `out` untouched.
  TempGameFolder game;
  WriteSampleGame(game, options);
  if (archive) PackDataFolder(game.Path());
  struct stat st;
  // This must be asked before MakeFolders creates the folder. Only ENOENT counts as absent; after
  // another stat error the folder is taken as existing and is not deleted on failure.
  const bool made = stat(out.c_str(), &st) != 0 && errno == ENOENT;
  authoring::MakeFolders(out);
  try {
    // A plain copy replaces an archive written before, and the other way round.
    const std::string other = out + (archive ? "/Data" : "/Data.tarv");
    if (!authoring::RemoveTree(other)) ThrowFileError("cannot remove", other, errno);
    authoring::CopyFilesBelow(game.Path(), out);
  } catch (...) {
    // A folder that was there before may hold other files, so only one that this call created is
    // removed.
    if (made) authoring::RemoveTree(out);
    throw;
  }
}

}  // namespace test
