#pragma once
// The sample game with common events of its own for the save, load and replay tests: a frame counter
// that also draws a random number every frame, and a picture shown at the start that moves slowly, so that
// a save point holds variables, the random seed, character positions and a picture in mid-move.

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/sample_game.h"

namespace e2e {

namespace saveplay {
namespace sample = test::sample;
// Normal variables (numbers from sample::kVariable) besides the sample game's own.
constexpr int32_t kDraws = 10;  // + a random 0..99 every frame the counter runs
constexpr int32_t kSaves = 11;  // + 1 before every save of the saving variant
// Shown at the start, then moving for kPictureFrames frames. A move still running at a save goes on from
// the screen's corner after the load (the save keeps no start values), so the tests save after it.
constexpr int32_t kPicture = 1;
constexpr int32_t kPictureFrames = 60;
constexpr int32_t kSeed = 9000110;  // system variable 110: the random generator's seed
constexpr int32_t kPlayerTileX = 9180000, kPlayerTileY = 9180001;
}  // namespace saveplay

// The sample game's main road: the elder's question answered "No", then east through the door into the
// house (as in sample_play_test.cpp), as lines of the driver's input script.
struct ScriptLine {
  int frame;
  std::string action;  // "down Right", "tap Return", ...
};
// The lines of test::sample::kRoadKeys.
std::vector<ScriptLine> RoadLines();
inline constexpr int kRoadFrames = test::sample::kRoadFrames;

// The road's lines from frame `from` on, moved `from` frames earlier.
std::string RoadScript(int from = 0);

struct SaveLoadGame {
  bool savesEveryFrame = false;  // a parallel event saves to slot 1 every frame
  bool loadsInParallel = false;  // the same event loads slot 1 instead: refused with a report every frame
};

// Writes the game into `folder` (the sample game made by its tool, with the common events replaced).
bool WriteSaveLoadGame(const std::string& folder, const SaveLoadGame& game = {});

// "--vars" for the normal variables 0..19.
std::string SaveLoadVarsArgument();

}  // namespace e2e
