#include "interpreter/main_interpreter.h"
#include "runtime/title_restart.h"

#include <algorithm>
#include <cstdint>

#include "data/basic_data.h"
#include "data/common_event.h"
#include "data/database.h"
#include "data/database_load.h"
#include "data/database_names.h"
#include "data/tile_set.h"
#include "files/image_cache.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/common_event_reload.h"
#include "interpreter/game_interpreters.h"
#include "variables/zere_variables.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "messages/translate.h"
#include "picture/mask_screen.h"
#include "picture/picture_list.h"
#include "platform/audio/sound.h"
#include "platform/graphics/image.h"
#include "platform/graphics/screen.h"
#include "platform/input/mouse.h"
#include "runtime/play_scene.h"
#include "runtime/replay_record.h"
#include "runtime/shutdown.h"
#include "runtime/startup.h"
#include "runtime/step_list.h"
#include "runtime/window_title.h"
#include "save/save_manager.h"
#include "sound/sound_manager.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "text/font_cache.h"
#include "text/icon_set.h"

namespace {

constexpr int32_t kSystemVariableBase = 9000000;
constexpr int32_t kStartPositionType = 7;

// A start position item in half-tiles; the database may hold any value, so the double stops at the range.
int32_t StartHalfTiles(int32_t item) {
  return int32_t(std::clamp<int64_t>(2 * int64_t{gSystemDatabase.ReadInt(kStartPositionType, 0, item)},
                                     INT32_MIN, INT32_MAX));
}

// The old game's interpreters go before any step makes something fresh: what an open text input stores
// when its interpreter is destroyed (a variable, a database cell, an event's graphic) lands in the old game.
bool OldInterpreters(RunState&) {
  ReleaseGameInterpreters();
  return true;
}

bool Screens(RunState& s) {
  platform::SetDrawTarget(platform::BACK_BUFFER);
  gImageCache.Clear();
  platform::DeleteAllImages();
  ClearMaskScreen();
  gSceneController.CreateWorkScreens();
  gPictures.Clear(true);
  s.scene->Reset();
  return true;
}

bool BasicDataAgain(RunState& s) {
  // On the first pass start-up has just read the same file and told why it failed: the second try is then
  // quiet, so one damaged or missing "Zere.dat" is reported once.
  if (!LoadBasicData(gZereFolder + gDataFolder + "BasicData/Zere.dat", false)) {
    LoadBasicData(gZereFolder + "Zere.dat", !s.firstPass);
  }
  if (!gSystemLanguageName.empty() && gSystemLanguageName != "Japanese") gLanguage = 1;
  gImageSmoothing = gBasicData.Byte(BYTE_SMOOTH_SCALING);
  gRunInactiveSetting = gBasicData.Byte(BYTE_RUN_INACTIVE);
  platform::SetCursorVisible(gSystem.cursorVisible != 0);
  return true;
}

bool CommonEvents(RunState&) {
  gCommonEvents = InitCommonEventList();
  if (!ReloadCommonEvents()) ShutdownAndExit(1);
  UpdateWindowTitle(2);
  return true;
}

bool Sounds(RunState&) {
  for (int kind : {SOUND_BGM, SOUND_BGS, SOUND_SE}) gSoundManager.Play(kind, -1, 0, 0, 0);
  for (int i = 0; i < 3; ++i) gSoundManager.Update();
  platform::DeleteAllSounds();
  gSoundManager = SoundManager();
  gSoundManager.SizeHandleTables();
  gSoundManager.Update();
  gEventsHalted = 0;
  RestartInputRecord();
  return true;
}

bool Databases(RunState& s) {
  if (!(s.firstPass && gTestPlay == 0)) LoadDatabases(false);  // start-up has just loaded them
  s.firstPass = false;
  SetupFonts();
  LoadIconSet();
  return true;
}

bool FreshState(RunState&) {
  gSceneController.CreateWorkScreens();
  gSceneController = SceneController();
  gSceneController.SetSoundListSizes();
  gChangeableDatabase = Database();
  gChangeableDatabase.kind = DATABASE_KIND_CHANGEABLE;
  gChangeableDatabase.Load("BasicData/CDataBase");
  gVariables = Zere_Variables();
  gSystem = Zere_System();
  gPlayer = Zere_Player();
  gPlayer.SetGraphic(gBasicData.String(STRING_PLAYER_GRAPHIC));
  gMap = Zere_Map();
  gPictures = PictureList();
  ResetInputFlags();
  gVariables.owner = &gSystem;
  for (int32_t n = 1; n <= 4; ++n) gVariables.SetValue(kSystemVariableBase + n, -1);
  gPlayer.ApplyZereSettings();
  gSystem.frameSkipMode = gFrameSkipSetting;
  SetFrameSkipMode(gFrameSkipSetting);
  ReplaceSaveManager(SaveManager());
  return true;
}

bool StartPosition(RunState&) {
  SceneController& scene = gSceneController;
  scene.sceneState = SCENE_PLAY;
  gMap.mapId = -1;
  scene.transferRequested = 0;
  scene.transferMapId = gSystemDatabase.ReadInt(kStartPositionType, 0, 0);
  scene.transferX = StartHalfTiles(1);
  scene.transferY = StartHalfTiles(2);
  scene.CreateWorkScreens();
  LoadTileSets(gMap.tileSets);
  if (gTestPlay == 1) BuildDatabaseNameMaps();
  scene.overlayMode = gTestPlay == 1 ? 1 : -10;
  return true;
}

bool Interpreters(RunState&) {
  UpdateWindowTitle(3);
  OptimizeCommonEvents();
  UpdateWindowTitle(4);
  gMainInterpreter->Setup(true);
  LinkGlobalDatabases();
  UpdateWindowTitle(-1);  // play runs under the game's title, not the gauge, so it does not look hung
  return true;
}

const RuntimeStep<RunState> kTitleRestartSteps[] = {
    {"old interpreters", OldInterpreters},
    {"screens and caches", Screens},
    {"basic data", BasicDataAgain},
    {"common events", CommonEvents},
    {"sounds", Sounds},
    {"databases, fonts and icons", Databases},
    {"fresh game state", FreshState},
    {"start position and tilesets", StartPosition},
    {"interpreters", Interpreters},
};

}  // namespace

void RunTitleRestart(RunState& state) { RunSteps(kTitleRestartSteps, state); }
