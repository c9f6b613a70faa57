#pragma once
// Save records written by hand, field by field, as files of any save version hold them: the fixtures of the
// character, player, map and picture readers at each version that changed a layout.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "authoring/byte_writer.h"
#include "authoring/sample_records.h"

class SaveBuffer;

namespace test {

// `buffer` reads `bytes` as a file of save version `version` whose texts are UTF-8.
void BeginSaveRead(SaveBuffer& buffer, std::vector<uint8_t> bytes, int version);

// The bytes of a record written by one of the writers below.
template <class Values>
std::vector<uint8_t> RecordBytes(void (*write)(ByteWriter&, const Values&, int), const Values& values,
                                 int version) {
  ByteWriter w;
  write(w, values, version);
  return w.Take();
}

// The bytes the object's save writer gives, run as the save writer runs it.
template <class T>
std::vector<uint8_t> SavedBytes(const T& object) {
  return SaveBufferBytes([&](SaveBuffer& b) { object.Save(b); });
}

// Save versions at which the records changed.
constexpr int kCurrentSaveVersion = 142;

// An empty move route with the default options, as a save holds it.
void WriteEmptyRoute(ByteWriter& w);

// Every field of a character record, with values that differ from a fresh character's.
struct CharacterRecordValues {
  int32_t id = 7, x = 6, y = 9, height = 3;
  uint8_t erased = 0;
  int32_t tile = -1;
  std::string graphic = "chara.png";
  int16_t opacity = 200, blend = 1, direction = 4, pattern = 0;
  uint8_t forcedRoute = 0, passThrough = 1;
  int16_t moveType = 2, speed = 5, frequency = 4, animationSpeed = 3, routeIndex = 0, savedRouteIndex = 0;
  uint8_t directionFix = 1, drawnAbove = 1, runningEvent = 0;
  std::vector<int32_t> reserved{11, -12};
  uint8_t walking = 0, stepping = 1;                                // 112
  std::array<int32_t, 4> flash{0x10203, 30, 12, 1};                 // 115
  int32_t stepSize = 2;                                             // 120
  int32_t opacityTarget = 90, opacityTotal = 40, opacityLeft = 25;  // 133
  std::vector<std::string> layers{"hat.png", "cape.png"};           // 138
  int32_t forcedCell = 4;
  uint8_t maskMode = 2;
  int32_t shiftX = 3, shiftY = 5;
  int32_t walkingInPlace = 1;                  // 139
  int16_t idlePattern = 2, pageDirection = 6;  // 140
};
void WriteCharacterRecord(ByteWriter& w, const CharacterRecordValues& c, int version);

struct PlayerRecordValues {
  CharacterRecordValues player;
  std::vector<CharacterRecordValues> followers;  // written with their count
  uint8_t tightFollow = 1, stepRecorded = 1;
  std::vector<int32_t> steps{2, 4, 6};
  std::vector<std::pair<int32_t, int32_t>> pixelHistory{{1, 2}, {-3, 4}};  // 138
};
// Five followers with ids -3..-7 and a player with id -2.
PlayerRecordValues SamplePlayerRecord();
void WritePlayerRecord(ByteWriter& w, const PlayerRecordValues& p, int version);

// Every field of a map state record. Without `cells` the layers are stored as the single -1.
struct MapRecordValues {
  int32_t mapId = 3, displayX = 128, displayY = -64, width = 4, height = 3;
  std::vector<int32_t> cells = std::vector<int32_t>(36, 100000);
  std::string tileSetImage = "base.png";
  std::vector<std::string> autotiles = std::vector<std::string>(31, "auto.png");
  std::vector<int32_t> flags = std::vector<int32_t>(40, 0x0F);
  std::vector<CharacterRecordValues> events{CharacterRecordValues{}};
  std::array<int32_t, 11> panZoom{10, 0, 20, 0, 150, 100, 30, 12, 5, 9, 130};
  std::vector<int32_t> carried{42};
};
// Fields a version lacks are left out; old versions get the first 7 or 15 autotile names and byte flags
// (up to 99).
void WriteMapRecord(ByteWriter& w, const MapRecordValues& m, int version);

// Every field of a picture record, in groups as the versions added them; values differ from a fresh
// picture's.
struct PictureRecordValues {
  int32_t number = 5;
  uint8_t erasing = 0, erased = 0;
  int16_t anchor = 1;
  uint8_t isString = 0, windowKind = 0;
  std::string text = "pic.png";
  // x, y, split x, split y, pattern, opacity, blend, frames left, total frames, zoom x, zoom y, angle
  std::array<int32_t, 12> placement{40, 60, 1, 1, 2, 200, 1, 30, 60, 150, 50, 900};
  std::array<int32_t, 6> tints{10, 20, 30, 1, 2, 3};
  std::array<int32_t, 18> effects{};  // 105: colour change, offset, scale about a point
  uint8_t scrollLinked = 1;           // 107
  uint8_t windowTiling = 1, fourCorner = 1;
  std::array<int32_t, 8> corners{1, 2, 3, 4, 5, 6, 7, 8};  // 114: x of corners 1-4, then y
  std::array<int32_t, 4> autoFlash{0x10203, 20, 3, 1};     // 115
  std::array<int32_t, 5> pulse{10, 20, 3, 40, 5};          // 116
  std::array<int32_t, 12> animation{};                     // 117: pattern animation, both origins
  std::array<int32_t, 3> shape{2, 7, 0};                   // 118
  std::array<int32_t, 21> offsets{};                       // 129: offsets, zoom factor, angle, sampling
  std::array<int32_t, 5> movie{500, 1, 1, 80, 100};        // 135
  std::vector<std::vector<int32_t>> filters{{3, 0, 0, 0, 0}, {4, 10, 240, 100, 0}};  // 137
  std::array<int32_t, 7> maskAndSource{1, 0, 1, 2, 16, 3, 8};  // use mask, snapshot, source rectangle

  PictureRecordValues();
};
// One picture record as a file of `version` holds it.
void WritePictureRecord(ByteWriter& w, const PictureRecordValues& p, int version);
// The pictures section: a short count, then the records.
void WritePictureSection(ByteWriter& w, const std::vector<PictureRecordValues>& pictures, int version);

}  // namespace test
