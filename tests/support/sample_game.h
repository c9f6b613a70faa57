#pragma once
// The sample game: two maps joined by a door, a tileset with an animated water autotile, character sheets,
// window images and a short sound, all drawn or generated in code, with map events and common events that
// play the main road of the runtime. Also packs a game's "Data/" folder into the archive the runtime reads.

#include <cstdint>
#include <string>

#include "support/temp_game_folder.h"

namespace test {

// What the sample game does, for the tests that play it.
namespace sample {
constexpr int32_t kVariable = 2000000;  // normal variable 0
constexpr int32_t kFieldMap = 1, kHouseMap = 2;
constexpr int32_t kStartX = 5, kStartY = 7;  // facing down, on the field
// The elder stands two tiles below the start; confirming at him shows a message and a choice.
constexpr int32_t kElderX = 5, kElderY = 9;
// The door on the field's row 8 sends the player into the house.
constexpr int32_t kDoorX = 12, kDoorY = 8;
constexpr int32_t kHouseX = 3, kHouseY = 7;
// Normal variables the game sets.
constexpr int32_t kChoice = 1;       // 1 or 2: the choice taken at the elder
constexpr int32_t kTalks = 2;        // +10 for every talk with the elder
constexpr int32_t kCounter = 3;      // +1 every frame the parallel common event runs
constexpr int32_t kWelcomed = 4;     // 1 once the automatic common event ran
constexpr int32_t kSum = 5;          // 5 + 6, summed by the common event called with two arguments
constexpr int32_t kInHouse = 6;      // 1 once the house's automatic event ran
constexpr int32_t kArrivedX = 7;     // the player's tile there, as that event read it
constexpr int32_t kArrivedY = 8;
constexpr int32_t kWalkers = 4;      // events that pace along their routes on the field
}  // namespace sample

// Writes the sample game into the folder.
void WriteSampleGame(const TempGameFolder& folder);

// Moves the folder's "Data/" into the archive "Data.tarv" beside it, with the key the runtime takes for an
// archive without a program tag.
void PackDataFolder(const std::string& gameFolder);

}  // namespace test
