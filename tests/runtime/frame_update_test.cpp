/*
 * Runs PlayScene::UpdateFrame and EnterMapIfNeeded on global game state set up by hand, and checks
 * the order of a frame's steps, where it stops early, how a map entry places the player, what is
 * drawn, and what the first frame after a load restores. Steps are seen through
 * gRuntimeStepObserver, which appends each name to gSteps, and drawing through recorded graphics
 * calls. Because the state is global, TearDown and the ends of the load tests reset what later
 * tests would otherwise inherit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "authoring/game_writer.h"
#include "authoring/sound_writers.h"
#include "data/basic_data.h"
#include "data/common_event.h"
#include "data/database.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/parallel_event_entry.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "platform/audio/sound.h"
#include "recorded_draws.h"
#include "runtime/play_scene.h"
#include "runtime/step_list.h"
#include "sound/sound_manager.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"

namespace {

// Names of the steps in the order they ran. It is global because the observer lambda captures
// nothing, and a test clears it before each frame it wants to look at alone.
std::vector<std::string> gSteps;

class FrameUpdateTest : public test::FreshGameTest {
 protected:
  void SetUp() override {
    gSteps.clear();
    gRuntimeStepObserver = [](const char* name) { gSteps.push_back(name); };
    gSceneController = SceneController();
    gSceneController.sceneState = SCENE_PLAY;
    gMap = Zere_Map();
    gMap.mapId = 1;  // a map is loaded
    gCommonEvents = InitCommonEventList();
  }
  void TearDown() override {
    // Without this, frames run by later tests would go on adding to gSteps.
    gRuntimeStepObserver = nullptr;
    gDataVersion = savedVersion_;
    gEventsHalted = 0;
    gMap = Zere_Map();
    gPlayer = Zere_Player();
    gSceneController = SceneController();
  }
  // Initialised when the fixture is built, before a test body changes the version, so TearDown can
  // put the old value back.
  int32_t savedVersion_ = gDataVersion;
  PlayScene scene_;
};

TEST_F(FrameUpdateTest, UpdateOrderFollowsTheDataVersion) {
  // From 231 on, the player's movement, the backdrop scroll and the download poll come before the
  // interpreters, and the player's input is a step of its own after the halt check. At 230 the
  // interpreters follow the map update directly, input and movement are one step after the halt
  // check, and the scroll and the poll close the frame.
  const struct {
    int32_t version;
    std::vector<std::string> order;
  } cases[] = {
      {231,
       {"Zere_Map::Update", "Zere_Player::Update movement", "BackdropLayer scroll", "NetDownload::Poll",
        "interpreters", "halt check", "Zere_Player::Update input", "map transfer", "windows",
        "UpdatePictures", "SoundManager::Update", "count-downs", "mouse confinement", "screen effects"}},
      {230,
       {"Zere_Map::Update", "interpreters", "halt check", "Zere_Player::Update input and movement",
        "map transfer", "windows", "UpdatePictures", "SoundManager::Update", "count-downs",
        "mouse confinement", "screen effects", "BackdropLayer scroll", "NetDownload::Poll"}},
  };
  for (const auto& c : cases) {
    gDataVersion = c.version;
    gSteps.clear();
    scene_.UpdateFrame();
    EXPECT_EQ(gSteps, c.order) << "data version " << c.version;
  }
}

TEST_F(FrameUpdateTest, HaltedInterpretersEndTheFrameBeforeThePlayerAndWindows) {
  for (int32_t version : {230, 231}) {
    gDataVersion = version;
    gEventsHalted = 1;
    scene_.flipPending = true;
    gSteps.clear();
    scene_.UpdateFrame();
    ASSERT_FALSE(gSteps.empty());
    // The steps ahead of the check still run. By the orders above, version 231 has already moved
    // the player by then and loses only the input step, while version 230 loses the player's whole
    // update.
    EXPECT_EQ(gSteps.back(), "halt check") << "data version " << version;
    EXPECT_TRUE(scene_.flipPending) << "an early return leaves the pending flip alone";
  }
}

TEST_F(FrameUpdateTest, FinishedParallelCommonEventStartsAgainFromLineZero) {
  // Parallel entries refer to common events by index: entry 0 runs event 2, which has commands,
  // and entry 1 names event 1, whose command list is empty.
  gCommonEvents.resize(3);
  gCommonEvents[2].commands.resize(2);
  gCommonEvents[2].commands[0].args = {180, 5};  // a wait keeps it on its first line
  gCommonEvents[2].commands[1].args = {COMMAND_END};
  gMap.parallelCommonEvents.resize(2);
  gMap.parallelCommonEvents[0].commonEventIndex = 2;
  HoldNewInterpreter(gMap.parallelCommonEvents[0].interpreter).line = 12;  // ended: no command list
  gMap.parallelCommonEvents[1].commonEventIndex = 1;
  gSystem.frameCounter = 9999999;
  scene_.UpdateFrame();
  const Zere_Interpreter& parallel = *gMap.parallelCommonEvents[0].interpreter;
  // The interpreter holds a pointer into gCommonEvents, so resizing or replacing that list while a
  // parallel event runs could leave the pointer dangling.
  EXPECT_EQ(parallel.commands, &gCommonEvents[2].commands) << "the common event's own list, not a copy";
  EXPECT_EQ(parallel.line, 1) << "started again from line 0, it waits after its wait command";
  EXPECT_EQ(parallel.commonEventId, 2);
  EXPECT_EQ(parallel.eventId, -1);
  EXPECT_EQ(gSystem.frameCounter, 0) << "the frame counter wraps at 10,000,000";
}

TEST_F(FrameUpdateTest, FrameCounterCountsModuloTenMillionFromAnySavedValue) {
  const struct {
    // The sum is widened to 64 bits because INT32_MAX + 1 overflows in 32: 2,147,483,648 modulo
    // 10,000,000 is 7,483,648.
    int32_t saved, expected;
  } cases[] = {{41, 42}, {9999999, 0}, {INT32_MAX, int32_t((int64_t{INT32_MAX} + 1) % 10000000)}};
  for (const auto& c : cases) {
    gSystem.frameCounter = c.saved;
    scene_.UpdateFrame();
    EXPECT_EQ(gSystem.frameCounter, c.expected) << "saved frame counter " << c.saved;
  }
}

// The player is placed as a character is (a place beyond the map is reported and clamped, pixel shifts and
// the direction before an event's start cleared); the display origin follows the requested place.
TEST_F(FrameUpdateTest, MapEntryPlacesThePlayerAndClampsTheDisplayOrigin) {
  test::RuntimeErrorCapture errors;
  // The display origin is in quarter pixels, player places in half-tiles, and the screen is 640
  // pixels wide. Place 40 gives (2 * 40 + 2) * 32 - 2 * 640 = 1344, or 336 pixels. Place 2 gives
  // -1088, which becomes 0 on a plain map and stays on a looping one. Place 78 gives 3776, above
  // the right limit of (40 * 32 - 640) * 4 = 2560. On the map 10 tiles wide that limit is itself
  // negative, so the origin is 0.
  const struct {
    const char* name;
    int32_t mapWidth;
    uint8_t loops;
    int32_t transferX;
    int32_t expectedX;
    int32_t playerX;  // half-tiles
  } cases[] = {
      {"centred on the player", 40, 0, 40, (2 * 40 + 2) * 32 - 2 * 640, 40},
      {"clamped at the left edge", 40, 0, 2, 0, 2},
      {"clamped at the right edge", 40, 0, 78, (40 * 32 - 640) * 4, 78},
      {"a map narrower than the screen shows from 0", 10, 0, 10, 0, 10},
      {"a looping map is not clamped", 40, 1, 2, (2 * 2 + 2) * 32 - 2 * 640, 2},
      // positions from event variables far beyond any map: the player to the last half-tile (2 x 99) or to
      // -200,000,000 mod 200 = 0
      {"a far transfer to the right stays at the right edge", 100, 0, 200'000'000, (100 * 32 - 640) * 4, 198},
      {"a far transfer to the left stays at the left edge", 100, 0, -200'000'000, 0, 0},
  };
  gTileSize = 32;
  for (const auto& c : cases) {
    gMap = Zere_Map();
    gMap.mapId = 4;  // the map is loaded; only the player's place and the origin change
    gMap.mapData.info.width = c.mapWidth;
    gMap.mapData.info.height = 20;
    gMap.mapData.ResetLayers();
    gMap.loopsX = c.loops;
    // Values other than 0, so that the zeros expected below prove that the entry cleared them.
    gPlayer.shiftX = 3, gPlayer.shiftY = 2;
    gPlayer.savedDirection = 4;
    // The target is the map already loaded, so the entry only has to move the player and the
    // origin and needs no map file.
    gSceneController.transferMapId = 4;
    gSceneController.transferX = c.transferX;
    gSceneController.transferY = 6;
    gSceneController.transferRequested = 1;
    // Each case is to see its own reports only.
    errors.Clear();
    scene_.EnterMapIfNeeded();
    EXPECT_EQ(gMap.mapId, 4) << c.name;
    EXPECT_EQ(gMap.displayX, c.expectedX) << c.name;
    EXPECT_EQ(gPlayer.x, c.playerX) << c.name;
    EXPECT_EQ(gPlayer.y, 6) << c.name;
    EXPECT_EQ(gPlayer.shiftX, 0) << c.name;
    EXPECT_EQ(gPlayer.shiftY, 0) << c.name;
    EXPECT_EQ(gPlayer.savedDirection, 0) << c.name;
    EXPECT_EQ(gMap.eventRefreshRequest, 0) << c.name << ": the map's update refreshed the events";
    EXPECT_EQ(gSceneController.transferRequested, 0) << c.name;
    // Only the far right place is reported. The far left one expects no report, although it too
    // lies beyond the map. The second line names the last tile of the map of 100 by 20, [99,19],
    // and not the player's own place.
    if (c.transferX == 200'000'000) {
      ASSERT_EQ(errors.Reports().size(), 1u) << c.name;
      EXPECT_EQ(errors.Reports()[0].line1,
                "Error: Attempted to move character [-2] out of map[X200000000 Y6](Map4)");
      EXPECT_EQ(errors.Reports()[0].line2, "Forced onto map. This mape location is [99,19]");
    } else {
      EXPECT_TRUE(errors.Lines().empty()) << c.name << testing::PrintToString(errors.Lines());
    }
  }
}

// The player's animation starts afresh at a map entry: the idle pattern when an animation is on, the
// counters at 0.
TEST_F(FrameUpdateTest, MapEntryResetsThePlayersAnimation) {
  // Either animation flag is enough to bring back the idle pattern 1. With both off the pattern
  // stays at 3, yet the counters are cleared in all three cases.
  const struct {
    uint8_t walking, stepping;
    int16_t pattern;
  } cases[] = {{1, 0, 1}, {0, 1, 1}, {0, 0, 3}};
  gMap.mapData.info.width = gMap.mapData.info.height = 20;
  gMap.mapData.ResetLayers();
  for (const auto& c : cases) {
    gPlayer = Zere_Player();
    gPlayer.walkingAnimation = c.walking, gPlayer.steppingAnimation = c.stepping;
    gPlayer.idlePattern = 1;
    gPlayer.pattern = 3;
    gPlayer.animationCounter = 5.5;
    gPlayer.framesSinceStep = 9;
    gSceneController.transferMapId = gMap.mapId;
    gSceneController.transferX = gSceneController.transferY = 4;
    scene_.EnterMapIfNeeded();
    const std::string name =
        "walking " + std::to_string(c.walking) + ", stepping " + std::to_string(c.stepping);
    EXPECT_EQ(gPlayer.pattern, c.pattern) << name;
    EXPECT_EQ(gPlayer.framesSinceStep, 0) << name;
    EXPECT_EQ(gPlayer.animationCounter, 0.0) << name;
  }
}

TEST_F(FrameUpdateTest, NoMapLoadedEntersTheStartMapAndAFailedMapEndsTheFrame) {
  test::RuntimeErrorCapture errors;
  test::MessageBoxRecorder boxes;
  // -1 means that no map is loaded, and that alone makes the frame enter transferMapId. The id
  // becomes 7 even though loading fails, so the failure shows in sceneState and not in mapId.
  gMap.mapId = -1;
  gSceneController.transferMapId = 7;
  scene_.UpdateFrame();
  EXPECT_EQ(gMap.mapId, 7) << "the first frame enters the start map";
  EXPECT_EQ(gSceneController.sceneState, SCENE_QUIT) << "map 7 has no file in the empty system database";
  gSceneController.sceneState = SCENE_PLAY;

  gMap.mapId = -1;
  gSceneController.sceneState = SCENE_QUIT;  // as a map that cannot be loaded leaves it
  gSteps.clear();
  scene_.UpdateFrame();
  EXPECT_TRUE(gSteps.empty()) << "nothing is updated after a failed map entry";
}

TEST_F(FrameUpdateTest, DrawnFramesFollowThePacingAndThePendingTransition) {
  test::ScopedRecordingGraphics recording;
  // Drawing needs both the pacing's choice and no prepared transition. A map hidden for a
  // transition still draws and flips, but leaves out the tone and flash boxes.
  const struct {
    const char* name;
    bool draw;
    uint8_t prepared, hidden;
    size_t boxes;  // the additive tone box and the flash box
    bool flip;
  } cases[] = {
      {"an undrawn pass draws nothing", false, 0, 0, 0, false},
      {"a pending transition capture draws nothing", true, 1, 0, 0, false},
      {"a drawn frame shows tone and flash", true, 0, 0, 2, true},
      {"a map hidden for a transition shows neither", true, 0, 1, 0, true},
  };
  for (const auto& c : cases) {
    gSystem = Zere_System();
    gSystem.toneCurrent = {40, 40, 40};
    gSystem.flashRemaining = 10, gSystem.flashDuration = 20;
    gSceneController.transitionPrepared = c.prepared;
    gSceneController.mapHiddenForTransition = c.hidden;
    gSceneController.characterGraphicsDirty = 1;
    scene_.drawThisFrame = c.draw;
    scene_.drawAccumulator = 0.75f;
    // Set before each case: a frame that runs to its end without drawing must clear it, unlike the
    // halted frame, which returns early and leaves it set.
    scene_.flipPending = true;
    platform::ClearRecordedGraphicsCalls();
    scene_.UpdateFrame();
    const bool drawn = !platform::RecordedGraphicsCalls().empty();
    EXPECT_EQ(drawn, c.flip) << c.name;
    EXPECT_EQ(test::CallsNamed("DrawBox").size(), c.boxes) << c.name;
    EXPECT_EQ(scene_.flipPending, c.flip) << c.name;
    // An undrawn frame keeps the 0.75 gathered so far, so it still counts towards the next drawn
    // pass. The dirty flag likewise waits for a frame that really draws.
    EXPECT_EQ(scene_.drawAccumulator, c.flip ? 0.0f : 0.75f) << c.name;
    EXPECT_EQ(gSceneController.characterGraphicsDirty, c.flip ? 0 : 1) << c.name;
  }
}

TEST_F(FrameUpdateTest, FrameAfterALoadRegistersSoundsPlayedByFileAndReloadsTheCommonEvents) {
  test::TempGameFolder game;
  test::SmallGame small;
  small.commonEvents = 6;
  test::WriteSmallGame(game, small);
  test::DatabaseFolderScope folders(game);
  const std::string savedDataPath = gDataPath;
  gDataPath = game.Path() + "Data/";
  // Ids below the spare start belong to the list itself: id 1 stays, while id 5 and id -3 with a
  // file name mean a sound played by file. Its file goes into entry 2, the first spare one,
  // whatever the counter says. In the last case the counter goes from 9 to 0 and the file is still
  // found in entry 2.
  const struct {
    const char* name;
    int32_t savedId;
    std::string file;
    std::string registered;  // the file in the first spare entry, empty when none is written
    int32_t nextSpare;
    int32_t spareStart = 2;  // -11: the system database lacks the list
    int32_t nextBefore = 0;
  } cases[] = {
      {"a BGM of the list stays", 1, "ignored.ogg", "", 0},
      {"a BGM played by file takes the first spare entry", 5, "BGM/field.ogg", "BGM/field.ogg", 1},
      {"id -3 with a file name as well", -3, "BGM/town.ogg", "BGM/town.ogg", 1},
      {"an empty saved file name plays none", -3, "", "", 0},
      {"a missing list registers nothing", 5, "BGM/field.ogg", "", 0, -11},
      {"a missing list, id -3", -3, "BGM/field.ogg", "", 0, -11},
      {"the spare counter turns over after the last spare entry", 5, "BGM/field.ogg", "BGM/field.ogg", 0, 2, 9},
  };
  for (const auto& c : cases) {
    gSystemDatabase = Database();
    gSystemDatabase.types.assign(3, test::MakeDatabaseType({2000, 1000, 1001, 1002}, 4));
    gSceneController = SceneController();
    gSceneController.sceneState = SCENE_PLAY;
    gSceneController.soundListSpareStart = {c.spareStart, c.spareStart, c.spareStart};
    gSceneController.nextSpareSound[0] = c.nextBefore;
    // This flag marks the game state as replaced by a load and triggers the restoring; the frame
    // clears it, so it happens once.
    gSceneController.stateReplaced = 1;
    gSceneController.clearScreenRequest = 1;
    // Events halted before the load must not cut the first frame after it short, so the halt has
    // to be lifted as well.
    gEventsHalted = 1;
    gSystem = Zere_System();
    gSystem.bgmId = c.savedId;
    gSystem.bgmFileName = c.file;
    gSystem.bgmPlayVolume = 80;
    // An empty list and a name that no event has show that both the events and the name map are
    // built from the game's files and not merely kept.
    gCommonEvents.clear();
    gCommonEventNameMap = {{"stale", 9}};
    scene_.UpdateFrame();
    EXPECT_EQ(gSystemDatabase.types[1].entries.Strings(2)[0], c.registered) << c.name;
    // The saved volume goes into the entry along with the file name; 0 means that the entry was
    // left untouched.
    EXPECT_EQ(gSystemDatabase.types[1].entries.Ints(2)[0], c.registered.empty() ? 0 : 80) << c.name;
    EXPECT_EQ(gSceneController.nextSpareSound[0], c.nextSpare) << c.name;
    EXPECT_EQ(gSceneController.stateReplaced, 0) << c.name;
    EXPECT_EQ(gEventsHalted, 0) << c.name;
    EXPECT_EQ(gSceneController.clearScreenRequest, 0) << c.name;
    EXPECT_EQ(gSystem.textInputState, -1) << c.name;
    EXPECT_EQ(gCommonEvents.size(), size_t(small.commonEvents)) << c.name;
    EXPECT_EQ(gCommonEventNameMap.count("stale"), 0u) << c.name << ": the name map is built again";
    EXPECT_EQ(gCommonEventNameMap.size(), size_t(small.commonEvents)) << c.name;
  }
  gDataPath = savedDataPath;
  test::ResetGlobalDatabases();
}

// A BGM and a BGS played by file name come back after a load: each takes the first spare entry of its list,
// whose handle is the one the music cache holds for the file, and plays it.
TEST_F(FrameUpdateTest, SoundsPlayedByFilePlayAgainAfterALoad) {
  test::TempGameFolder game;
  test::WriteSmallGame(game, test::SmallGame());
  const test::PcmClip clip = test::MakeSine(1, 22050, 22050, 440);
  game.WriteFile("Data/BGM/field.wav", test::MakeWav(clip));
  game.WriteFile("Data/BGS/rain.wav", test::MakeWav(clip));
  test::DatabaseFolderScope folders(game);
  const std::string savedDataPath = gDataPath;
  gDataFolder = gDataPath = game.Path() + "Data/";
  gSystemDatabase = Database();
  gSystemDatabase.types.assign(3, test::MakeDatabaseType({2000, 1000, 1001, 1002}, 12));
  gSoundManager = SoundManager();
  // The tables are sized after the system database has its entries, since the sound of spare entry
  // 2 needs a place for its handle.
  gSoundManager.SizeHandleTables();
  gSceneController.soundListSpareStart = {2, 2, 2};
  gSceneController.stateReplaced = 1;
  gSystem = Zere_System();
  gSystem.bgmId = 4;  // a spare entry: played by file
  gSystem.bgmFileName = "BGM/field.wav";
  // The two sounds cover both ways of marking a sound played by file: an id in the spare range for
  // the BGM and -3 for the BGS. Both must end up with id 2.
  gSystem.bgsId = -3;
  gSystem.bgsFileName = "BGS/rain.wav";
  scene_.UpdateFrame();

  // Built after the frame, because the ids and handles are copied here while `file` is a reference
  // to the live string in gSystem.
  const struct {
    const char* kind;
    int32_t id;
    const std::string& file;
    int handle;
    int entryHandle;
  } sounds[] = {
      {"BGM", gSystem.bgmId, gSystem.bgmFileName, gSoundManager.bgmHandle,
       gSoundManager.HandleOf(SOUND_BGM, 2)},
      {"BGS", gSystem.bgsId, gSystem.bgsFileName, gSoundManager.bgsHandle,
       gSoundManager.HandleOf(SOUND_BGS, 2)},
  };
  const std::string files[] = {"BGM/field.wav", "BGS/rain.wav"};
  for (size_t k = 0; k < 2; ++k) {
    const auto& s = sounds[k];
    EXPECT_EQ(s.id, 2) << s.kind << " takes the first spare entry";
    EXPECT_EQ(s.file, files[k]) << s.kind << " keeps its file";
    EXPECT_NE(s.handle, 0) << s.kind << " plays";
    EXPECT_EQ(s.handle, s.entryHandle) << s.kind << ": the entry's handle plays";
    // The BGS is looked up under SOUND_BGM too, as both kinds share the music cache. An equal
    // handle shows that the file was not loaded a second time for the entry.
    EXPECT_EQ(s.handle, CachedSoundFileHandle(SOUND_BGM, files[k])) << s.kind << ": the music cache's handle";
    EXPECT_EQ(platform::IsSoundPlaying(s.handle), 1) << s.kind;
  }
  // A fresh manager leaves later tests no handle to the clips of this temporary game.
  gSoundManager = SoundManager();
  gDataPath = savedDataPath;
  test::ResetGlobalDatabases();
}

}  // namespace
