#pragma once
// Save records written by hand, field by field, as files of any save version hold them: the fixtures of the
// character, player, map and picture readers at each version that changed a layout.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/byte_writer.h"

namespace test {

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
  uint8_t walking = 0, stepping = 1;                    // 112
  std::array<int32_t, 4> flash{0x10203, 30, 12, 1};     // 115
  int32_t stepSize = 2;                                 // 120
  int32_t opacityTarget = 90, opacityTotal = 40, opacityLeft = 25;  // 133
  std::vector<std::string> layers{"hat.png", "cape.png"};          // 138
  int32_t forcedCell = 4;
  uint8_t maskMode = 2;
  int32_t shiftX = 3, shiftY = 5;
  int32_t walkingInPlace = 1;                           // 139
  int16_t idlePattern = 2, pageDirection = 6;           // 140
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

}  // namespace test
