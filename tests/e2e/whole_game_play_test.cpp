// The sample game's whole tour played through the headless driver: every station's variable, the typed and
// read-back strings, the note file, the save file and the downloaded file at fixed frames, from the plain
// folder and from the archived copy, with no report the script did not ask for.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>

#include "authoring/sample_game.h"
#include "authoring/temp_game_folder.h"
#include "e2e/driver_run.h"
#include "support/local_http_server.h"

namespace {

namespace sample = test::sample;

constexpr char kGreeting[] = "Hello from the server";

// Frames at which the tour's script (sample::kRoadKeys, then sample::kTourKeys) looks: before the save, after the load, at the end.
constexpr int kBeforeSave = 566;
constexpr int kAfterLoad = 590;
// The tour ends at about frame 700; the download after the load waits for the server in real time, which on a
// loaded machine takes a few seconds of frames, hence the margin.
constexpr int kTourFrames = 1000;

struct Tour {
  int exitCode = -1;
  std::string err;
  std::map<int, e2e::VariableBlock> blocks;
  std::string note, greeting;
  bool saveFile = false;
};

std::string Range(int32_t first, int32_t last) {
  return " --vars " + std::to_string(first) + "-" + std::to_string(last);
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The save manager creates new save files and folders with lower-case names, as it keys them.
bool HasFile(const std::string& folder, const std::string& relative) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && Lower(fs::relative(entry.path(), folder).generic_string()) == Lower(relative))
      return true;
  }
  return false;
}

Tour PlayTheTour(bool archived, const std::string& downloadBase) {
  test::TempGameFolder folder;
  const std::string game = folder.PathOf("game");
  Tour tour;
  if (!e2e::WriteSampleGame(game, archived, downloadBase)) return tour;
  folder.WriteFile("keys.txt", std::string(sample::kRoadKeys) + sample::kTourKeys);
  const e2e::ToolRun run = e2e::RunTool(
      "zere-driver", game + " --frames " + std::to_string(kTourFrames) + " --keys " + folder.PathOf("keys.txt") +
                         Range(sample::kVariable, sample::kVariable + sample::kNormalVariables - 1) +
                         Range(sample::kStrings, sample::kStrings + 3) + " --vars-at " +
                         std::to_string(kBeforeSave) + " --vars-at " + std::to_string(kAfterLoad));
  tour.exitCode = run.exitCode;
  tour.err = run.err;
  tour.blocks = e2e::ParseVariableBlocks(run.out);
  tour.note = folder.ReadFile(std::string("game/") + sample::kNoteFile);
  tour.greeting = folder.ReadFile(std::string("game/") + sample::kDownloadFile);
  tour.saveFile = HasFile(folder.PathOf("game"), sample::kSaveFile);
  return tour;
}

int32_t Var(const Tour& tour, int frame, int32_t n) {
  auto block = tour.blocks.find(frame);
  if (block == tour.blocks.end()) return -12345;
  auto it = block->second.numbers.find(sample::kVariable + n);
  return it == block->second.numbers.end() ? -12345 : it->second;
}

std::string Text(const Tour& tour, int frame, int32_t n) {
  auto block = tour.blocks.find(frame);
  if (block == tour.blocks.end()) return "<no block>";
  auto it = block->second.texts.find(sample::kStrings + n);
  return it == block->second.texts.end() ? "<none>" : it->second;
}

void ExpectTheTourPlayed(const Tour& tour, bool downloaded) {
  ASSERT_EQ(tour.exitCode, 0) << tour.err;
  EXPECT_EQ(tour.err.find("runtime error"), std::string::npos) << tour.err;
  // Before the save: every station up to the save has run.
  EXPECT_EQ(Var(tour, kBeforeSave, sample::kTourStarted), 1);
  EXPECT_EQ(Var(tour, kBeforeSave, sample::kTourChoice), 2) << "\"Sounds\" was chosen";
  EXPECT_EQ(Text(tour, kBeforeSave, sample::kNameString), sample::kTypedName);
  EXPECT_EQ(Var(tour, kBeforeSave, sample::kNameLength), 4);
  EXPECT_EQ(Var(tour, kBeforeSave, sample::kDatabaseRead), 77);
  EXPECT_EQ(Var(tour, kBeforeSave, sample::kChangeableRead), 5);
  EXPECT_EQ(Var(tour, kBeforeSave, sample::kNoteRead), 1);
  EXPECT_EQ(Text(tour, kBeforeSave, sample::kNoteString), sample::kNoteFirstLine);
  EXPECT_EQ(Var(tour, kBeforeSave, sample::kPictures), 1);
  EXPECT_EQ(Var(tour, kBeforeSave, sample::kEffects), 1);
  EXPECT_EQ(Var(tour, kBeforeSave, sample::kSounds), 1);
  EXPECT_EQ(Var(tour, kBeforeSave, sample::kProduct), 42);
  EXPECT_EQ(Var(tour, kBeforeSave, sample::kGuideSteps), sample::kGuideX + 2);
  EXPECT_EQ(Var(tour, kBeforeSave, sample::kSaved), 0);
  // Right after the load: the save point's variables, with the value written into the file.
  EXPECT_EQ(Var(tour, kAfterLoad, sample::kSaved), 1);
  EXPECT_EQ(Var(tour, kAfterLoad, sample::kLoaded), 1);
  EXPECT_EQ(Var(tour, kAfterLoad, sample::kGuideSteps), sample::kGuideX + 2);
  EXPECT_EQ(Text(tour, kAfterLoad, sample::kNameString), sample::kTypedName);
  // The end of the tour: the load brought back the save point (kSaveRead is read again after it) with the
  // value written into the file before the load; then the garden.
  EXPECT_EQ(Var(tour, kTourFrames, sample::kSaved), 1);
  EXPECT_EQ(Var(tour, kTourFrames, sample::kSaveRead), 1);
  EXPECT_EQ(Var(tour, kTourFrames, sample::kLoaded), 2);
  EXPECT_EQ(Var(tour, kTourFrames, sample::kDownloaded), downloaded ? 1 : 0);
  EXPECT_EQ(Text(tour, kTourFrames, sample::kDownloadString), downloaded ? kGreeting : "");
  EXPECT_EQ(Var(tour, kTourFrames, sample::kParty), 2);
  EXPECT_EQ(Var(tour, kTourFrames, sample::kGardenArrivedX), sample::kGardenX);
  EXPECT_EQ(Var(tour, kTourFrames, sample::kGardenArrivedY), sample::kGardenY);
  EXPECT_EQ(Var(tour, kTourFrames, sample::kScrolled), 1);
  EXPECT_EQ(Var(tour, kTourFrames, sample::kTourDone), 1);
  // The files the game wrote into its folder.
  EXPECT_EQ(tour.note, "Zere tour notes\r\nsecond line") << "written in text mode";
  EXPECT_TRUE(tour.saveFile);
  EXPECT_EQ(tour.greeting, downloaded ? kGreeting : "");
}

class WholeGamePlayTest : public ::testing::Test {
 protected:
  WholeGamePlayTest() {
    test::HttpRoute greeting;
    greeting.body = kGreeting;
    server_.Route(sample::kDownloadPath, greeting);
  }
  std::string Base() const { return server_.Url(""); }
  test::LocalHttpServer server_;
};

TEST_F(WholeGamePlayTest, TheTourVisitsEveryStation) {
  const Tour tour = PlayTheTour(false, Base());
  ExpectTheTourPlayed(tour, true);
  EXPECT_EQ(server_.Requests().size(), 1u);
}

// The same script and the same checks on the archived copy.
TEST_F(WholeGamePlayTest, TheArchivedCopyPlaysTheSameTour) {
  ExpectTheTourPlayed(PlayTheTour(true, Base()), true);
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST(WholeGameOfflineTest, WithoutAServerTheTourSkipsTheDownloadQuietly) {
  ExpectTheTourPlayed(PlayTheTour(false, ""), false);
}

}  // namespace
