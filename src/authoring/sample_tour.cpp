/*
 * Assembles the tour as data: event command lists, a map, database rows, and generated images and
 * sounds that the commands name by path. Small builders pack arguments into commands, station
 * functions string these into programs, and TourCommonEvents wraps them as common events with
 * consecutive ids. Control passes from the guide's map event through the stations to the save and
 * load, then to the automatic event, which a value written into the save file wakes.
 * TourCommonEvents and GuideEvent must get the same first id, and picture numbers carry over from
 * one station to the next.
 */
#include "authoring/sample_tour.h"

#include <cmath>
#include <string>
#include <utility>

#include "authoring/data_writers.h"
#include "authoring/database_writers.h"
#include "authoring/sample_events.h"
#include "authoring/smf_writer.h"
#include "authoring/sound_writers.h"

namespace test {
namespace {

using namespace sample;
using namespace sample_parts;

// The tour's common events, relative to the first one.
enum TourEvent : int32_t {
  // The order fixes the ids. The count stays last because it sizes the vector in TourCommonEvents,
  // where a new enumerator also needs its own assignment.
  kMessageStation, kNameStation, kDatabaseStation, kNoteStation, kPictureStation, kEffectStation,
  kSoundStation, kProductEvent, kSaveStation, kAfterLoad, kDownloadStation, kPartyStation, kGardenStation,
  kTourEventCount
};

constexpr int32_t kSystemVariables = 9000000, kSystemStrings = 9900000;
constexpr int32_t kFogOpacity = kSystemVariables + 65, kFogImage = kSystemStrings + 31;
constexpr int32_t kPlayerTileX = 9180000, kPlayerTileY = 9180001;
// In cell addresses the type counts in millions and the item in the lowest digits: 1,100,000,000 +
// 2 x 1,000,000 + 1 is changeable type 2, item 1.
constexpr int32_t kUserCell = 1001000000;        // user database type 1, entry 0, item 0
constexpr int32_t kChangeableCell = 1102000001;  // changeable database type 2, entry 0, item 1
constexpr int32_t kGuideId = 1;
constexpr int32_t kGuideTileX = 9100000 + kGuideId * 10;
// Operator bits for the options of command 121, which sit in args[4].
constexpr int32_t kMultiply = 2 << 12;

// Takes full addresses, where SetVariable is given the small numbers such as kSaved; this is how
// database cells and system variables are reached.
EventCommand SetRaw(int32_t target, int32_t a, int32_t b = 0, int32_t options = 0) {
  return MakeCommand({121, target, a, b, options});
}

// ---- Strings (command 122) ----
constexpr int32_t kFromLiteral = 0, kFromVariable = 1, kTyped = 3;
// Operations start at bit 8 and sources sit in the low bits, so one of each is combined with |:
// kFirstLine | kFromVariable is 0x201.
constexpr int32_t kAssign = 0x000, kFirstLine = 0x200, kReadFile = 0x500, kWriteFile = 0x600;

// The meaning of the last argument depends on the source flag: with kTyped it is the character
// limit, with kFromVariable the address of the string to read.
EventCommand StringOp(int32_t target, int32_t flags, const std::string& text, int32_t source = 0) {
  return MakeCommand({122, target, flags, source}, {text});
}

// ---- Pictures (command 150) ----
constexpr int32_t kShow = 0, kMove = 1, kErase = 2;
constexpr int32_t kStringKind = 2 << 4, kWindowKind = 3 << 4;
constexpr int32_t kCorners = 1 << 26, kRangeBit = 1 << 24;
// 100 in each channel, the value that EffectStation uses to take the tone off again.
constexpr int32_t kNeutralColour = 0x646464;

// For the circle and the window, splitX and splitY carry the width and height in pixels instead of
// a pattern grid.
struct PictureArgs {
  int32_t option = kShow, number = 1, frames = 0, splitX = 1, splitY = 1, opacity = 255, x = 0, y = 0;
  int32_t zoom = 100, angle = 0, colour = kNeutralColour;
  std::vector<int32_t> corners;  // x2, y2, x3, y3, x4, y4 of the four-corner form
};

// Always sends the long form of 26 values: the corners fill 20 to 25, and slots without a value
// stay 0.
EventCommand Picture(const PictureArgs& p, const std::string& name = "") {
  std::vector<int32_t> a(26, 0);
  a[0] = 150, a[1] = p.option, a[2] = p.number, a[3] = p.frames, a[4] = p.splitX, a[5] = p.splitY, a[6] = 1;
  a[7] = p.opacity, a[8] = p.x, a[9] = p.y, a[10] = p.zoom, a[11] = p.angle, a[13] = p.colour;
  for (size_t i = 0; i < p.corners.size() && i < 6; ++i) a[20 + i] = p.corners[i];
  return MakeCommand(std::move(a), {name});
}

// A short form with its own layout: with the range bit set, index 6 holds the last picture. The
// range is inclusive, so 1, 1 erases just picture 1.
EventCommand ErasePictures(int32_t first, int32_t last, int32_t frames) {
  return MakeCommand({150, kErase | kRangeBit, first, frames, 0, 0, last});
}

// Command 290 on pictures first..last: effect `effect` with values a1-a3 over `frames`.
EventCommand PictureEffect(int32_t effect, int32_t first, int32_t last, int32_t frames, int32_t a1 = 0,
                           int32_t a2 = 0, int32_t a3 = 0) {
  // The effect number sits above the low four bits, which are 0 for pictures: effect 21 becomes
  // 336.
  return MakeCommand({290, effect << 4, frames, first, last, a1, a2, a3});
}

// Same command as PictureEffect, but 3 in the low four bits selects the mask screen: effect 5
// becomes 83.
EventCommand MaskEffect(int32_t effect, int32_t first = 0, int32_t last = 0, int32_t a1 = 0, int32_t a2 = 0,
                        int32_t a3 = 0, const std::string& name = "") {
  return MakeCommand({290, 3 | (effect << 4), 0, first, last, a1, a2, a3}, {name});
}

// ---- Sound (command 140), by file name ----
constexpr int32_t kBgm = 0, kBgs = 1, kSe = 2;
EventCommand PlaySound(int32_t kind, const std::string& file, int32_t fade = 0) {
  // The kind sits in bits 4 and up beside the by-name flag. Only the garden's music passes a fade,
  // for its crossfade.
  return MakeCommand({140, (2 << 24) | (kind << 4), fade, 0, 0, 100, 100, 0}, {file});
}

// ---- The stations ----

CommonEvent Station(const std::string& name, std::vector<EventCommand> program) {
  CommonEvent event;
  event.name = name;
  event.start = 0x20;  // called only
  // The end command is added here, so station programs leave it out; an empty program still
  // becomes an event that can be called and ends at once.
  program.push_back(End());
  event.commands = std::move(program);
  return event;
}

// Branch numbers of command 402 start at 2 for the first choice, so the stored value is the branch
// minus 1: the scripted "Sounds" takes branch 3 and stores 2. Command 499 closes the choice block.
std::vector<EventCommand> MessageStation() {
  return {MakeCommand({101}, {"\\c[2]Welcome\\c[0] to the \\r[tour,guided walk]!\n"
                              "\\i[1] Icons, \\c[3]colours\\c[0] and ruby."}),
          MakeCommand({101}, {"Which part do you like best?"}),
          MakeCommand({102, 3}, {"Pictures", "Sounds", "Both"}),
          MakeCommand({402, 2}), SetVariable(kTourChoice, 1, 0, 1),
          MakeCommand({402, 3}), SetVariable(kTourChoice, 2, 0, 1),
          MakeCommand({402, 4}), SetVariable(kTourChoice, 3, 0, 1),
          MakeCommand({499})};
}

// The player types a name of up to eight characters; the game measures it.
std::vector<EventCommand> NameStation() {
  // The measuring command targets a normal variable, so its result arrives as a number. The 1 in
  // \s[1] is kNameString written out and must follow it if that changes.
  return {StringOp(kStrings + kNameString, kTyped, "", 8),
          StringOp(kVariable + kNameLength, kReadFile | kFromLiteral, "<<GET_STRING_WIDTH_COUNT>>\\s[1]")};
}

// 1 << 8 in the options adds instead of assigning, so the changeable cell goes from 0 to 5, and a
// second run in the same game would read back 10.
std::vector<EventCommand> DatabaseStation() {
  return {SetRaw(kUserCell, 77), SetVariable(kDatabaseRead, kUserCell),
          SetRaw(kChangeableCell, 5, 0, 1 << 8), SetVariable(kChangeableRead, kChangeableCell)};
}

// A note written into the game folder, read back, and its first line taken.
std::vector<EventCommand> NoteStation() {
  // The string is assigned anew between the write and the read, so that the text found afterwards
  // comes from the file and not from the first assignment. The last string command uses the string
  // as its own source.
  const int32_t note = kStrings + kNoteString;
  return {StringOp(note, kAssign | kFromLiteral, kNoteText), StringOp(note, kWriteFile | kFromLiteral, kNoteFile),
          StringOp(note, kAssign | kFromLiteral, ""), StringOp(note, kReadFile | kFromLiteral, kNoteFile),
          StringOp(note, kFirstLine | kFromVariable, "", note), SetVariable(kNoteRead, 1)};
}

// Image, string, shape, window and four-corner pictures; one moves, two get filters, all but the first
// are erased at the end of the effects.
std::vector<EventCommand> PictureStation() {
  PictureArgs star;
  star.number = 1, star.x = 48, star.y = 300;
  PictureArgs title;
  title.option = kShow | kStringKind, title.number = 2, title.x = 40, title.y = 24;
  PictureArgs circle;
  circle.option = kShow | kWindowKind, circle.number = 3, circle.splitX = 120, circle.splitY = 120;
  circle.x = 460, circle.y = 60, circle.colour = 0x32A0C8, circle.opacity = 200;
  PictureArgs window;
  window.option = kShow | kWindowKind, window.number = 4, window.splitX = 220, window.splitY = 72;
  window.x = 380, window.y = 360;
  PictureArgs corners;
  // The first corner is x, y itself; the outline runs (260, 80), (380, 110), (360, 230), (240,
  // 200).
  corners.option = kShow | kCorners, corners.number = 5, corners.x = 260, corners.y = 80;
  corners.corners = {380, 110, 360, 230, 240, 200};
  // Copied from the star to keep picture number 1, so the command moves that picture instead of
  // addressing another.
  PictureArgs move = star;
  move.option = kMove, move.frames = 30, move.x = 140, move.y = 240, move.zoom = 150, move.angle = 450;
  // Pictures are shown before they are moved or filtered, since those commands find them by
  // number. The wait of 40 frames outlasts the 30-frame move, so the variable is set with the star
  // at its goal. The star stays up until GardenStation erases it.
  return {Picture(star, "Picture/Star.png"),
          Picture(title, "\\c[2]Pictures\\c[0] and \\i[1] effects"),
          Picture(circle, "<CIRCLE>"),
          Picture(window, "SystemFile/ChoiceSkin.png"),
          Picture(corners, "Picture/Star.png"),
          Picture(move),
          PictureEffect(21, 1, 1, 0, 120, 0, 0),  // hue turned by 120 degrees
          PictureEffect(24, 5, 5, 0),             // inverted
          PictureEffect(3, 3, 3, 8, 6, 0, 100000),  // shaking sideways
          Wait(40),
          SetVariable(kPictures, 1)};
}

// Mask screen, tone, flash and shake over the pictures; then the screen and the pictures are cleared.
std::vector<EventCommand> EffectStation() {
  // The mask image goes to 460, 60, where PictureStation put circle 3 at the same 120 x 120 size,
  // and the next command applies the mask to that picture alone. The wait of 50 outlasts the
  // 20-frame tone and flash and the 30-frame shake; the wait of 25 covers the 20-frame clearing.
  return {MaskEffect(4),
          MaskEffect(5, 0, 0, 460, 60, 0, "Picture/Mask.png"),
          MaskEffect(1, 3, 3),
          MakeCommand({151, 0x825A50, 20}),              // evening tone: red 80, green 90, blue 130
          MakeCommand({151, 0x1000000 | 0x646464, 20}),  // white flash
          MakeCommand({280, 0x033, 30}),                 // vertical shake
          Wait(50),
          MakeCommand({151, kNeutralColour, 20}),
          MaskEffect(0),
          ErasePictures(2, 5, 20),
          Wait(25),
          SetVariable(kEffects, 1)};
}

// A MIDI piece, then music and background sound from Ogg files and a sound effect.
std::vector<EventCommand> SoundStation() {
  // The wait gives the MIDI piece time to be heard before the Ogg theme takes over as BGM.
  return {PlaySound(kBgm, "BGM/Tune.mid"), Wait(30), PlaySound(kBgm, "BGM/Theme.ogg"),
          PlaySound(kBgs, "BGS/Wind.ogg"), PlaySound(kSe, "SE/Chime.wav"), Wait(10), SetVariable(kSounds, 1)};
}

// Saves to slot 1, reads a value back from the file, marks the file as loaded once, and loads it: the
// loaded game goes on in the automatic event after the load.
std::vector<EventCommand> SaveStation() {
  // The order matters: kSaved is set before the save so that the file holds it. Command 222
  // changes kLoaded in the file only, so the automatic event stays asleep in the running game and
  // wakes once the load brings the 1 in. The final 220 loads, as its first argument is 1 instead
  // of 0.
  return {SetVariable(kSaved, 1),
          MakeCommand({220, 0, 1}),
          MakeCommand({221, kVariable + kSaveRead, 1, kVariable + kSaved}),
          MakeCommand({222, 1, 1, kVariable + kLoaded}),
          MakeCommand({220, 1, 1})};
}

// Without a server the program is empty and kDownloaded keeps its value; AfterLoad can call the
// event either way.
std::vector<EventCommand> DownloadStation(const SampleGameOptions& options) {
  if (options.downloadBaseUrl.empty()) return {};
  const int32_t text = kStrings + kDownloadString;
  return {MakeCommand({260, 2, text}, {options.downloadBaseUrl + kDownloadPath, kDownloadFile}),
          StringOp(text, kReadFile | kFromLiteral, kDownloadFile), SetVariable(kDownloaded, 1)};
}

// Followers go in at places 2 and 3. The stored 2 is a literal, so change it along with the number
// of followers.
std::vector<EventCommand> PartyStation() {
  return {MakeCommand({270, 2, 2}, {"CharaChip/Walker.png"}), MakeCommand({270, 2, 3}, {"CharaChip/Elder.png"}),
          MakeCommand({270, 4 | (9 << 4)}), SetVariable(kParty, 2)};
}

// Through a wipe into the garden; the music crossfades, the fog comes in, the party walks and the display
// scrolls away and back.
std::vector<EventCommand> GardenStation() {
  // The transition is chosen before the transfer that uses it; its 0 is the wipe's entry in
  // AddTourSystemData. The arrival tile is read before the party walks, because two steps right
  // and two down take the player from (5, 5) to (7, 7).
  return {MakeCommand({160, 0, 30}),
          MakeCommand({130, -1, kGardenX, kGardenY, kGardenMap, 0x10}),
          SetVariable(kGardenArrivedX, kPlayerTileX),
          SetVariable(kGardenArrivedY, kPlayerTileY),
          PlaySound(kBgm, "BGM/Garden.ogg", 45),
          StringOp(kFogImage, kAssign | kFromLiteral, "Fog/Mist.png\n-6\n3\n1"),
          SetRaw(kFogOpacity, 200),
          ErasePictures(1, 1, 30),
          MoveAndWait(kPlayer, {kStepRight, kStepRight, kStepDown, kStepDown}),
          MakeCommand({281, 0 | (4 << 4) | (1 << 8), 4, 0}),
          MakeCommand({281, 1 | (4 << 4) | (1 << 8)}),
          SetVariable(kScrolled, 1),
          Wait(20)};
}

// Reads kSaved from the file again because the load brought back the variables as they were at the
// save, before SaveStation filled kSaveRead. Setting kLoaded to 2 ends the start condition; left
// at 1, the event would run again and again.
CommonEvent AfterLoad(int32_t firstId) {
  CommonEvent event = Station("After load", {MakeCommand({221, kVariable + kSaveRead, 1, kVariable + kSaved}),
                                             CallCommonEvent(firstId + kDownloadStation),
                                             CallCommonEvent(firstId + kPartyStation),
                                             CallCommonEvent(firstId + kGardenStation),
                                             SetVariable(kLoaded, 2), SetVariable(kTourDone, 1)});
  event.start = 0x21;  // automatic while kLoaded = 1
  event.conditionVariable = kVariable + kLoaded;
  event.conditionValue = 1;
  return event;
}

// ---- Images and sounds ----

std::vector<uint8_t> StarImage() {
  return Draw(64, 64, [](int x, int y) -> uint32_t {
    const double dx = x - 31.5, dy = y - 31.5;
    const double r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
    // The radius swings between 6 and 30 five times around the centre, which gives five points
    // that fit in the 64-pixel square. The outer 3 pixels become the dark rim.
    const double edge = 18 + 12 * std::cos(5 * a);
    if (r > edge) return 0;
    return r > edge - 3 ? Opaque(0xB07000u) : Opaque(0xFFD040u);
  });
}

// Both colours are opaque, so the mask is carried by brightness and not by alpha: a white disc of
// radius 50 on black.
std::vector<uint8_t> MaskImage() {
  return Draw(120, 120, [](int x, int y) {
    const int dx = x - 60, dy = y - 60;
    return dx * dx + dy * dy < 50 * 50 ? 0xFFFFFFFFu : 0xFF000000u;
  });
}

// A left-to-right wipe: the rule image's brightness is the order in which pixels change.
std::vector<uint8_t> WipeImage() {
  // Column 0 gives 0, column 80 gives 128 and column 159 gives 255; the multiplication copies that
  // value into all three channels as grey.
  return Draw(160, 120, [](int x, int) { return Opaque(uint32_t(x * 255 / 159) * 0x010101u); });
}

// The panorama and the fog cover at least the screen.
std::vector<uint8_t> SkyImage() {
  return Draw(640, 480, [](int x, int y) -> uint32_t {
    const bool cloud = ((x / 32 + y / 48) % 7 == 0) && (y % 48) > 12 && (y % 48) < 36;
    // The blue channel rises by 1 every 8 rows, by 59 at the bottom: 0xC0 + 59 is 251, so it never
    // carries into green.
    return cloud ? Opaque(0xF0F4FFu) : Opaque(0x4070C0u + uint32_t(y / 8) * 0x000101u);
  });
}

// Soft bands of white mist.
std::vector<uint8_t> MistImage() {
  return Draw(640, 480, [](int x, int y) {
    const double band = std::sin((x + 2 * y) * 0.02) * std::sin(y * 0.05);
    // Alpha peaks at 220. The test also keeps negative values away from the conversion to
    // uint32_t, which is undefined for them.
    const uint32_t alpha = band > 0 ? uint32_t(band * 220) : 0u;
    return (alpha << 24) | 0xF0F4F8u;
  });
}

std::vector<uint8_t> IconImage() {
  return Draw(24, 24, [](int x, int y) {
    const int dx = x - 12, dy = y - 12;
    // Squared distances: red inside radius 10, a white rim to about 11.4, transparent beyond.
    return dx * dx + dy * dy < 100 ? Opaque(0xE03030u) : (dx * dx + dy * dy < 130 ? Opaque(0xFFFFFFu) : 0u);
  });
}

// A short tune of four notes.
std::vector<uint8_t> TuneMidi() {
  SmfTrack track;
  // 500,000 microseconds per quarter note at 480 ticks makes the 240-tick spacing a quarter of a
  // second, so the four notes last one second.
  track.Tempo(0, 500000).Program(0, 0, 0);
  const int keys[] = {60, 64, 67, 72};
  for (int i = 0; i < 4; ++i) track.Note(uint32_t(i * 240), 0, keys[i], 100, 220);
  track.End(4 * 240);
  return WriteSmf(0, 480, {track});
}

std::vector<uint8_t> OggTone(double hz, int seconds) {
  return EncodeOggVorbis(MakeSine(1, 22050, 22050 * seconds, hz), {}, 0.1f);
}

}  // namespace

// Slots are filled by enumerator and ids follow from the index: with a first id of 10, the
// automatic event gets 19. GuideEvent and AfterLoad compute the ids they call in the same way.
std::vector<CommonEvent> TourCommonEvents(int32_t firstId, const SampleGameOptions& options) {
  std::vector<CommonEvent> events(kTourEventCount);
  events[kMessageStation] = Station("Message station", MessageStation());
  events[kNameStation] = Station("Name station", NameStation());
  events[kDatabaseStation] = Station("Database station", DatabaseStation());
  events[kNoteStation] = Station("Note station", NoteStation());
  events[kPictureStation] = Station("Picture station", PictureStation());
  events[kEffectStation] = Station("Effect station", EffectStation());
  events[kSoundStation] = Station("Sound station", SoundStation());
  events[kProductEvent] = Station("Product", {SetVariable(kProduct, kSelfFirst, kSelfFirst + 1)});
  // Turns the assignment just built into a product of the two call arguments, 6 x 7 = 42. It
  // relies on that assignment being the event's first command.
  events[kProductEvent].commands[0].args[4] = kMultiply;
  events[kSaveStation] = Station("Save station", SaveStation());
  events[kAfterLoad] = AfterLoad(firstId);
  events[kDownloadStation] = Station("Download station", DownloadStation(options));
  events[kPartyStation] = Station("Party station", PartyStation());
  events[kGardenStation] = Station("Garden station", GardenStation());
  for (size_t i = 0; i < events.size(); ++i) events[i].id = firstId + int32_t(i);
  return events;
}

// The save station comes last because its load replaces the running game; the remaining stations
// are called from AfterLoad.
MapEventData GuideEvent(int32_t id, int32_t firstTourEvent) {
  std::vector<EventCommand> program{SetVariable(kTourStarted, 1)};
  for (int32_t station : {kMessageStation, kNameStation, kDatabaseStation, kNoteStation, kPictureStation,
                          kEffectStation, kSoundStation}) {
    program.push_back(CallCommonEvent(firstTourEvent + station));
  }
  program.push_back(CallCommonEvent(firstTourEvent + kProductEvent, {6, 7}));
  program.push_back(MoveAndWait(kThisEvent, {kStepRight, kStepRight}));
  // The address is built from the event's id, 9100010 for id 1. It is read after the move has
  // finished, giving 4 + 2 = 6.
  program.push_back(SetVariable(kGuideSteps, 9100000 + id * 10));
  program.push_back(Wait(20));
  program.push_back(CallCommonEvent(firstTourEvent + kSaveStation));
  program.push_back(End());
  return Event(id, "Guide", kGuideX, kGuideY, Page(0, std::move(program), "CharaChip/Guide.png"));
}

// Grass on a cliff: above its edge the panorama shows through the open tile.
MapData GardenMap() {
  constexpr int32_t kGrass = 0, kWall = 1, kFloor = 2;
  MapData map = BlankMap("Garden", 30, 20, kGrass, kWall);
  // The open tile fills rows 0 to 2 only, clear of the arrival at (5, 5) and the walk to (7, 7).
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 3; ++y) map.Cell(0, x, y) = kOpenTile;
  for (int x = 8; x < 22; ++x) map.Cell(0, x, 12) = kFloor;  // a path
  map.events.push_back(Event(0, "Gardener", 12, 8, Page(0, {End()}, "CharaChip/Guide.png")));
  return map;
}

// Only the garden's row of the map list is filled in, while types 11 and 12 are replaced whole.
void AddTourSystemData(Database& system, int32_t mapListType) {
  DatabaseType& maps = system.types[size_t(mapListType)];
  maps.entries.SetStrings(size_t(kGardenMap), {"MapData/Garden.mps", "", "", "Panorama/Sky.png\n4\n0\n2"});
  maps.entries.SetInts(size_t(kGardenMap), {-2, -2, 0, -3});
  constexpr int32_t kTransitionType = 11, kTextColourType = 12;
  // Field codes from 2000 on stand for strings and from 1000 on for numbers, so this type is
  // filled with SetStrings and the colours with SetInts.
  system.types[kTransitionType] = MakeDatabaseType({2000}, 1);
  system.definitions[kTransitionType] = MakeDatabaseTypeDef("transitions", {"file"}, {"wipe"});
  system.types[kTransitionType].entries.SetStrings(0, {"Transition/Wipe.png"});
  // Text colours 0-9 for \c[n]; 10-12 the text input's text, back and line.
  const int32_t colours[13][3] = {{255, 255, 255}, {128, 128, 128}, {255, 208, 64}, {96, 200, 255},
                                  {255, 96, 96},   {96, 255, 96},   {255, 160, 0},  {200, 96, 255},
                                  {0, 0, 0},       {255, 255, 160}, {255, 255, 255}, {16, 24, 64},
                                  {255, 208, 64}};
  system.types[kTextColourType] = MakeDatabaseType({1000, 1001, 1002}, 13);
  system.definitions[kTextColourType] = MakeDatabaseTypeDef("colours", {"red", "green", "blue"}, {});
  for (size_t e = 0; e < 13; ++e)
    system.types[kTextColourType].entries.SetInts(e, {colours[e][0], colours[e][1], colours[e][2]});
}

// Commands and database rows name these files without the leading "Data/", so a rename here must
// be repeated there.
void WriteTourAssets(const TempGameFolder& folder) {
  folder.WriteFile("Data/Picture/Star.png", StarImage());
  folder.WriteFile("Data/Picture/Mask.png", MaskImage());
  folder.WriteFile("Data/Transition/Wipe.png", WipeImage());
  folder.WriteFile("Data/Panorama/Sky.png", SkyImage());
  folder.WriteFile("Data/Fog/Mist.png", MistImage());
  folder.WriteFile("Data/BasicData/icon001.png", IconImage());
  folder.WriteFile("Data/BasicData/EncodedIconList.xxxxx", std::string("icon001.png\n"));
  folder.WriteFile("Data/BGM/Tune.mid", TuneMidi());
  folder.WriteFile("Data/BGM/Theme.ogg", OggTone(440.0, 2));
  folder.WriteFile("Data/BGM/Garden.ogg", OggTone(523.25, 2));
  folder.WriteFile("Data/BGS/Wind.ogg", EncodeOggVorbis(MakeSweep(1, 22050, 22050), {}, 0.1f));
}

}  // namespace test
