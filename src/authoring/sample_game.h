#pragma once
// The sample game: two maps joined by a door, a tileset with an animated water autotile, character sheets,
// window images and a short sound, all drawn or generated in code, with map events and common events that
// play the main road of the runtime; in the house a guide starts a tour of stations that use every other
// part of the runtime and ends in a garden (sample_tour.h). Also packs a game's "Data/" folder into the
// archive the runtime reads.

#include <cstdint>
#include <string>

#include "authoring/temp_game_folder.h"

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

// Driver input scripts (see tools/zere-driver.cpp). The road: down one tile to face the elder and confirm;
// his message and question: "No" (down, confirm); east along row 8 onto the door mat, seven tiles of 16
// frames each (the key is let go before an eighth step would start in the house); the transfer and the
// house's automatic event.
constexpr char kRoadKeys[] =
    "2 down Down\n"
    "6 up Down\n"
    "20 tap Return\n"
    "80 tap Down\n"
    "90 tap Return\n"
    "130 down Right\n"
    "234 up Right\n";
constexpr int kRoadFrames = 274;  // the road's frames, through the house's automatic event
// Played after kRoadKeys, the tour: confirm at the guide, close his welcome, choose "Sounds" (its question
// comes with the choices), type the name "Zere". The stations before the save end by frame 560, the save and
// the load come at about frame 577, the tour ends at about frame 700 (a few frames later with a download).
constexpr char kTourKeys[] =
    "260 tap Return\n"
    "300 tap Return\n"
    "320 tap Down\n"
    "330 tap Return\n"
    "360 text Zere\n"
    "370 tap Return\n";
constexpr char kTypedName[] = "Zere";

// The tour. The guide stands right of the house's arrival tile; confirming at him runs the stations in
// order, each setting its normal variable below.
constexpr int32_t kGuideX = 4, kGuideY = 7;
constexpr int32_t kGardenMap = 3;
constexpr int32_t kGardenX = 5, kGardenY = 5;  // where the transfer puts the player
constexpr int32_t kTourStarted = 10;   // 1 once the guide was asked
constexpr int32_t kTourChoice = 11;    // 1-3: the choice taken after his message
constexpr int32_t kNameLength = 12;    // the typed name's length, as the game measured it
constexpr int32_t kDatabaseRead = 13;  // 77 written into a user database cell and read back
constexpr int32_t kChangeableRead = 14;  // 5 added to a changeable database cell (starting at 0), read back
constexpr int32_t kNoteRead = 15;      // 1 when the note file's first line came back as written
constexpr int32_t kPictures = 16;      // 1 after the pictures were shown, moved, filtered and erased
constexpr int32_t kEffects = 17;       // 1 after tone, flash, shake and the mask screen
constexpr int32_t kSounds = 18;        // 1 after BGM, BGS, the sound effect and the MIDI piece
constexpr int32_t kProduct = 19;       // 6 x 7, by a common event called with two arguments
constexpr int32_t kGuideSteps = 20;    // the guide's X after his move route (kGuideX + 2)
constexpr int32_t kSaved = 21;         // 1 just before the save to slot 1
constexpr int32_t kSaveRead = 22;      // kSaved as read back from the save file
constexpr int32_t kLoaded = 23;        // written as 1 into the save file before the load; 2 after the tour
constexpr int32_t kDownloaded = 24;    // 1 when the download arrived and read back; 0 without a server
constexpr int32_t kParty = 25;         // 2 followers joined
constexpr int32_t kGardenArrivedX = 26;  // the player's tile in the garden, as the tour read it
constexpr int32_t kGardenArrivedY = 27;
constexpr int32_t kScrolled = 28;      // 1 after the garden's scroll away and back
constexpr int32_t kTourDone = 29;      // 1 at the end of the tour
constexpr int32_t kNormalVariables = 40;
// String variables (3,000,000 + n).
constexpr int32_t kStrings = 3000000;
constexpr int32_t kNameString = 1;      // the name the player typed
constexpr int32_t kNoteString = 2;      // the first line of the note file read back
constexpr int32_t kDownloadString = 3;  // the downloaded file's text, read back
// Files the tour writes into the game folder.
constexpr char kNoteFile[] = "Notes/tour.txt";
constexpr char kNoteText[] = "Zere tour notes\nsecond line";
constexpr char kNoteFirstLine[] = "Zere tour notes";
constexpr char kDownloadFile[] = "Download/greeting.txt";
constexpr char kDownloadPath[] = "/greeting.txt";  // served below the base URL
constexpr char kSaveFile[] = "Save/SaveData01.sav";
}  // namespace sample

struct SampleGameOptions {
  // "http://127.0.0.1:PORT" of a server that answers kDownloadPath; empty: the tour skips the download.
  std::string downloadBaseUrl;
};

// Writes the sample game into the folder.
void WriteSampleGame(const TempGameFolder& folder, const SampleGameOptions& options = {});

// Moves the folder's "Data/" into the archive "Data.tarv" beside it, with the key the runtime takes for an
// archive without a program tag.
void PackDataFolder(const std::string& gameFolder);

// Writes the sample game into the folder `out` (made when missing; files there are replaced), its "Data/"
// packed into "Data.tarv" with `archive` (the other form, left by an earlier write, is removed). The game is
// written whole into a temporary folder first and then copied. Throws std::runtime_error when a file or
// folder cannot be written and std::bad_alloc when memory is refused; the temporary folder is gone either
// way, and so is `out` when this call made it.
void WriteSampleGameInto(const std::string& out, bool archive, const SampleGameOptions& options = {});

}  // namespace test
