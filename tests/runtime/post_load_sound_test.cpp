// The sounds of a loaded game: a BGM and a BGS played by file name take the first spare entries of their
// lists again, and the BGS's load leaves the BGM list's MIDI state alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "authoring/game_writer.h"
#include "authoring/sound_writers.h"
#include "data/common_event.h"
#include "data/database.h"
#include "map/zere_map.h"
#include "platform/audio/sound.h"
#include "runtime/play_scene.h"
#include "sound/midi_library.h"
#include "sound/sound_manager.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"

namespace {

std::vector<std::string>& MidiCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// A MIDI library that records the list and play calls ("add 41", "delete 41", "play 41").
void InstallRecordingMidiLibrary() {
  gMidiLibrary = MidiLibrary();
  gMidiLibrary.loaded = true;
  gMidiLibrary.addListFromMemory = [](const void*, int, int, int list) {
    return MidiCalls().push_back("add " + std::to_string(list)), 0;
  };
  gMidiLibrary.deleteListItem = [](int list) {
    return MidiCalls().push_back("delete " + std::to_string(list)), 0;
  };
  gMidiLibrary.play = [](int, int list, int, int, int) {
    return MidiCalls().push_back("play " + std::to_string(list)), 0;
  };
}

class PostLoadSoundTest : public test::FreshGameTest {
 protected:
  void SetUp() override {
    gSceneController = SceneController();
    gSceneController.sceneState = SCENE_PLAY;
    gMap = Zere_Map();
    gMap.mapId = 1;  // a map is loaded
    gCommonEvents = InitCommonEventList();
    MidiCalls().clear();
  }
  void TearDown() override {
    gSoundManager = SoundManager();
    gMidiLibrary = MidiLibrary();
    gMidiAvailable = savedMidiAvailable_;
    gDataPath = savedDataPath_;
    gMap = Zere_Map();
    gSceneController = SceneController();
    test::ResetGlobalDatabases();
  }
  int32_t savedMidiAvailable_ = gMidiAvailable;
  std::string savedDataPath_ = gDataPath;
  PlayScene scene_;
};

// BGM and BGS lists of 50 entries (spare entries from 40 on) and a game saved while a MIDI BGM and a BGS,
// both played by file name, used entry 40 of their lists. The BGS loads as music (its loop tags are read),
// but entry 40 of the BGM list stays the MIDI song: its MIDI state and the library's list item 41 are left
// as the BGM's load set them, and the song plays.
TEST_F(PostLoadSoundTest, ABgsPlayedByFileLeavesTheMidiBgmOfTheSameEntryAlone) {
  test::TempGameFolder game;
  test::WriteSmallGame(game, test::SmallGame());
  game.WriteFile("Data/BGM/theme.mid", "MThd");  // the recording library takes any bytes
  game.WriteFile("Data/BGS/rain.ogg", test::EncodeOggVorbis(test::MakeSine(1, 22050, 22050, 440),
                                                            {"LOOPSTART=1000", "LOOPLENGTH=5000"}));
  test::DatabaseFolderScope folders(game);
  gDataFolder = gDataPath = game.Path() + "Data/";
  gSystemDatabase = Database();
  gSystemDatabase.types.assign(3, test::MakeDatabaseType({2000, 1000, 1001, 1002}, 50));
  gSceneController.soundListSpareStart = {40, 40, 40};
  InstallRecordingMidiLibrary();
  gMidiAvailable = 1;
  gSoundManager = SoundManager();
  gSoundManager.SizeHandleTables();
  gSystem = Zere_System();
  gSystem.bgmId = 40;
  gSystem.bgmFileName = "BGM/theme.mid";
  gSystem.bgsId = 40;
  gSystem.bgsFileName = "BGS/rain.ogg";
  gSceneController.stateReplaced = 1;
  scene_.UpdateFrame();

  EXPECT_EQ(gSoundManager.MidiStateOf(40), 1) << "BGM 40 is still the MIDI song";
  EXPECT_EQ(MidiCalls(), (std::vector<std::string>{"add 41", "play 41"}))
      << "the BGS's load neither deletes nor adds a MIDI list item";
  EXPECT_EQ(gSystem.bgmId, 40);
  EXPECT_EQ(gSoundManager.midiPlaying, 1);
  const int bgs = gSoundManager.bgsHandle;
  EXPECT_EQ(gSystem.bgsId, 40);
  ASSERT_NE(bgs, 0) << "the BGS plays";
  EXPECT_EQ(bgs, CachedSoundFileHandle(SOUND_BGM, "BGS/rain.ogg")) << "from the music cache";
  EXPECT_EQ(gSoundManager.loopStartSample[bgs], 1000) << "loaded as music, with its loop tags";
  EXPECT_EQ(gSoundManager.loopEndSample[bgs], 6000);
  EXPECT_EQ(platform::IsSoundPlaying(bgs), 1);
}

}  // namespace
