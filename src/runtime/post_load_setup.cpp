// The frame after a load of a saved game (or the test-play data reload): the windows, sprites and sounds
// are set up again for the replaced game state.

#include <string>

#include "data/common_event.h"
#include "data/database.h"
#include "data/database_load.h"
#include "data/database_names.h"
#include "files/image_cache.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/common_event_reload.h"
#include "interpreter/main_interpreter.h"
#include "map/zere_map.h"
#include "platform/graphics/screen.h"
#include "platform/window.h"
#include "runtime/map_frame_sync.h"
#include "runtime/play_scene.h"
#include "sound/sound_manager.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

extern int32_t gKeepLoadedEventState;

namespace {

struct PlayedSound {
  int kind;    // SOUND_BGM or SOUND_BGS
  int dbType;  // its list in the system database
  const std::string& file;
  int32_t volume, pitch, start;
};

// A sound played by file name goes back into the first spare entry of its list; an empty name plays none,
// and so does a list the system database lacks (spare start -11): there is no entry to register into.
int32_t RegisterPlayedSound(int32_t savedId, const PlayedSound& s) {
  SceneController& scene = gSceneController;
  const int32_t spare = scene.soundListSpareStart[size_t(s.kind)];
  if (savedId != -3 && savedId < spare) return savedId;
  if (s.file.empty() || spare < 0) return -1;
  gSystemDatabase.WriteString(s.dbType, spare, 0, s.file);
  gSystemDatabase.WriteInt(s.dbType, spare, 1, s.volume);
  gSystemDatabase.WriteInt(s.dbType, spare, 2, s.pitch);
  gSystemDatabase.WriteInt(s.dbType, spare, 3, s.start);
  // Both kinds load as music; the entry then plays the handle that the music cache holds for the file. A BGS
  // leaves the MIDI state and list item of the BGM entry with the same number alone: that entry may hold
  // a MIDI song of its own.
  if (s.kind == SOUND_BGM) {
    gSoundManager.LoadSoundFile(SOUND_BGM, spare, s.file);
  } else {
    gSoundManager.LoadMusicFile(s.file);
  }
  gSoundManager.SetHandle(s.kind, spare, CachedSoundFileHandle(SOUND_BGM, s.file));
  int32_t& next = scene.nextSpareSound[size_t(s.kind)];
  next = (next + 1) % SPARE_SOUND_ENTRIES;  // the spare entries are used in turn, as by-name plays use them
  return spare;
}

void ReplaySavedSounds() {
  const int32_t bgm = gSystem.bgmId, bgs = gSystem.bgsId;
  gSceneController.stateReplaced = 0;
  gEventsHalted = 0;
  gSystem.bgmId = gSystem.bgsId = -100;  // the replay below counts as a change
  const int32_t bgmId = RegisterPlayedSound(bgm, {SOUND_BGM, 1, gSystem.bgmFileName, gSystem.bgmPlayVolume,
                                                  gSystem.bgmPlayPitch, gSystem.bgmPlayStart});
  const int32_t bgsId = RegisterPlayedSound(bgs, {SOUND_BGS, 2, gSystem.bgsFileName, gSystem.bgsPlayVolume,
                                                  gSystem.bgsPlayPitch, gSystem.bgsPlayStart});
  gSoundManager.Play(SOUND_BGM, bgmId, 20, 0, -1);
  gSoundManager.Play(SOUND_BGS, bgsId, 20, 0, -1);
}

}  // namespace

void PlayScene::SetupAfterLoad() {
  gSceneController.textInputOpen = 0;
  gSystem.textInputState = -1;
  choiceWindow.Close();
  gImageCache.Clear();
  RebuildSprites();
  choiceWindow.LoadImages();
  messageWindow.Close();
  messageWindow.LoadCursorImage();
  ReplaySavedSounds();
  LinkDatabase(gChangeableDatabase);
  ReloadCommonEvents();
  OptimizeCommonEvents();
  if (gSceneController.mapLoading) gMap.ReloadTileLayers(gMap.mapId);
  gMainInterpreter->Setup(true);
  gKeepLoadedEventState = 1;
  SyncMapFrame();
  gMap.Update();
  gKeepLoadedEventState = 0;
  SyncMapFrame();
  if (gSceneController.clearScreenRequest) {
    platform::ClearDrawTarget();
    platform::FlipScreen();
    gSceneController.clearScreenRequest = 0;
  }
}
