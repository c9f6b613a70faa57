/*
 * Puts the process-wide game objects back to start-up values one by one, since they are globals
 * that outlive a test. FreshGame runs the same reset when constructed and when destroyed. As a
 * member of the fixture base it does so before SetUp and after TearDown, so in GlScreenTest the
 * closing reset runs after PlatformQuit.
 */
#include "support/fresh_game.h"

#include "runtime/layer_hooks.h"

#include "authoring/database_writers.h"
#include "data/basic_data.h"
#include "data/common_event.h"
#include "data/database.h"
#include "files/file_layer.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/event_location.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "messages/translate.h"
#include "net/net_download.h"
#include "picture/picture_list.h"
#include "picture/picture_watch.h"
#include "runtime/debug_log.h"
#include "sound/midi_library.h"
#include "sound/sound_manager.h"
#include "state/data_version.h"
#include "state/error_report.h"
#include "state/game_state.h"
#include "state/random.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "text/font_cache.h"
#include "text/icon_set.h"
#include "variables/zere_variables.h"

namespace test {

void ResetTestGameState() {
  InstallLayerHooks();
  InitBasicData();  // the defaults a game has before its file is read (sets the data version too)
  ResetGameState();
  EndFileLayer();  // no game folder, archive setting or open file of an earlier game
  gCommonEvents.clear();
  ResetGlobalDatabases();
  // Assigning a new object drops the old contents but keeps the global's address.
  gMap = Zere_Map();
  gPlayer = Zere_Player();
  gVariables = Zere_Variables();
  gSoundManager = SoundManager();
  gSoundFileCache[0].clear();
  gSoundFileCache[1].clear();
  gMidiLibrary = MidiLibrary();
  gEventsHalted = 0;
  gDatabaseRangeError = 0;
  // Left alone, this pointer could still name an interpreter of the finished test.
  gCurrentInterpreter = nullptr;
  gCurrentMapEventId = gCurrentCommonEventId = -1;
  gCurrentLine = 0;
  SetEventLocationSource(&FormatEventLocation);
  gPictures = PictureList();
  gPictureWatchList.clear();
  gDebugWindowOpen = 0;
  gDebugLog.clear();
  // A constant seed, so that a test's random numbers do not depend on the tests run before it.
  NextRandom(RANDOM_SET, 12345);
  gNetDownload.Reset();
  gFontCache = FontCache();
  gIconSet = IconSet();
}

FreshGame::FreshGame() { ResetTestGameState(); }
FreshGame::~FreshGame() { ResetTestGameState(); }

}  // namespace test
