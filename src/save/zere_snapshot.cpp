/*
 * Holds a game state apart from the live one and reads the sections of a save from gSaveBuffer,
 * either into a snapshot or into the live globals. Both paths read in the order WriteBody writes:
 * map, system state, variables, player, pictures, changeable database, input record. The buffer
 * must already stand just after the save header. The variables point to the system state they
 * belong with, so that pointer is set again after a copy, move, reset or load.
 */
#include "save/zere_snapshot.h"

#include <algorithm>
#include <utility>

#include "data/database_load.h"
#include "data/database_names.h"
#include "data/database_save.h"
#include "files/image_cache.h"
#include "files/save_buffer.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/common_event_reload.h"
#include "interpreter/game_interpreters.h"
#include "platform/graphics/image.h"
#include "save/save_runtime_hooks.h"
#include "sound/sound_manager.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "text/font_cache.h"
#include "text/icon_set.h"

SaveRuntimeHooks gSaveRuntimeHooks;

void SaveSystemState(const Zere_System& system) {
  if (gSaveRuntimeHooks.saveSystem) gSaveRuntimeHooks.saveSystem(system, gSaveBuffer);
}

bool LoadSystemState(Zere_System& system) {
  return gSaveRuntimeHooks.loadSystem && gSaveRuntimeHooks.loadSystem(system, gSaveBuffer);
}

namespace {

// The information-display mode outside test play.
constexpr int32_t kOverlayModeOutsideTestPlay = -10;

Database FreshDatabase() {
  Database db;
  db.kind = DATABASE_KIND_CHANGEABLE;
  return db;
}

void ReadReplay(OpaqueOwner<ReplayRecord>& replay) {
  if (replay && gSaveRuntimeHooks.readReplay) {
    gSaveRuntimeHooks.readReplay(*replay, gSaveBuffer);
  } else {
    // WriteBody writes a single 0 for this section; reading that byte leaves the position at the
    // closing byte, which VerifyInto checks next.
    uint8_t present = 0;  // without the runtime the section is only checked
    gSaveBuffer.ReadByte(present);
  }
}

// Replaces the live objects by fresh ones, as the title restart does, before the sections are read; the old
// game's interpreters go first.
void ClearLiveGame() {
  ReleaseGameInterpreters();
  gSoundManager.Play(SOUND_BGM, -1, 0, 0, -1);
  gSoundManager.Play(SOUND_BGS, -1, 0, 0, -1);
  gImageCache.Clear();
  platform::DeleteAllImages();
  // The work screens went with the other images just above, so they are made again here.
  if (gSaveRuntimeHooks.createWorkScreens) gSaveRuntimeHooks.createWorkScreens();
  gSceneController.stateReplaced = 1;
  gMap.Reset();
  SetupFonts();
  gFontCache.Clear();
  LoadIconSet();
  gSystem = Zere_System();
  gVariables = Zere_Variables();
  gPlayer = Zere_Player();
  gPictures.Clear(true);
  gChangeableDatabase = FreshDatabase();
  if (gTestPlay) {  // the events may have been edited since the game started
    ReloadCommonEvents();
    OptimizeCommonEvents();
  }
  // This applies the mode of the fresh system state, since the file's sections are read later.
  SetFrameSkipMode(gSystem.frameSkipMode);
  gSoundManager.seQueue.clear();
  LoadDatabases(false);
  BuildDatabaseNameMaps();
}

// The settings that the loaded system state keeps, applied to the live game.
void ApplyLoadedSettings() {
  if (gSaveRuntimeHooks.restoreInputAcceptance) gSaveRuntimeHooks.restoreInputAcceptance();
  // The loaded player may bring no option bytes, and the next line needs index 0 to exist.
  if (gPlayer.optionBytes.empty()) gPlayer.optionBytes.resize(1);
  // The cast keeps the low eight bits: 300 is stored as 44.
  gPlayer.optionBytes[0] = uint8_t(gSystem.partySharedValue);  // the player's shadow number
  gMap.eventRefreshRequest = 1;
  gSceneController.SetTransitionImage(gSystem.transitionImage, gSystem.transitionDuration,
                                      gSystem.transitionHoldsPlay != 0);
  // A copy, so the loop does not depend on gSystem.fontNames staying unchanged while the slots are
  // set.
  const std::vector<std::string> fonts = gSystem.fontNames;
  for (size_t i = 0; i < fonts.size(); ++i) SetFontSlot(int(i), fonts[i]);
  if (!gTestPlay) gSceneController.overlayMode = kOverlayModeOutsideTestPlay;
}

}  // namespace

ZereSnapshot::ZereSnapshot() : database(FreshDatabase()) {
  variables.owner = &system;
  system.systemValue24 = 0;
  // Without the hook no record is made here, which is why ReadReplay tests the owner before using
  // it.
  if (gSaveRuntimeHooks.newReplay) gSaveRuntimeHooks.newReplay(replay);
}

ZereSnapshot::ZereSnapshot(const ZereSnapshot& other)
    : map(other.map),
      system(other.system),
      variables(other.variables),
      player(other.player),
      pictures(other.pictures),
      database(other.database),
      replay(other.replay) {
  variables.owner = &system;
}

// SnapshotOf moves a temporary into its map; without the new owner the variables could still point
// to the system state of that destroyed temporary.
ZereSnapshot::ZereSnapshot(ZereSnapshot&& other) noexcept
    : map(std::move(other.map)),
      system(other.system),
      variables(std::move(other.variables)),
      player(std::move(other.player)),
      pictures(std::move(other.pictures)),
      database(std::move(other.database)),
      replay(std::move(other.replay)) {
  variables.owner = &system;
}

ZereSnapshot& ZereSnapshot::operator=(ZereSnapshot&& other) noexcept {
  map = std::move(other.map);
  system = other.system;
  variables = std::move(other.variables);
  player = std::move(other.player);
  pictures = std::move(other.pictures);
  database = std::move(other.database);
  replay = std::move(other.replay);
  variables.owner = &system;
  return *this;
}

// The replay record is left as it is. The owner and systemValue24 are set last because the
// assignments above replace the objects that hold them.
void ZereSnapshot::Reset() {
  map.Reset();
  variables = Zere_Variables();
  player = Zere_Player();
  system = Zere_System();
  pictures.Clear(false);
  database = FreshDatabase();
  variables.owner = &system;
  system.systemValue24 = 0;
}

// The result is true even when data ran out; VerifyInto finds that through gSaveBuffer.overrun.
// With applyLive the snapshot itself stays untouched.
bool ZereSnapshot::Load(bool applyLive) {
  if (applyLive) {
    LoadLiveGame();
    return true;
  }
  SaveBuffer& b = gSaveBuffer;
  map.Reset();
  pictures.Clear(false);
  map.Load(b, false);
  LoadSystemState(system);
  variables.Load(false);
  variables.owner = &system;
  player.Load(b);
  pictures.Load(b, false);
  LoadChangeableDbFromSave(database);
  ReadReplay(replay);
  return true;
}

// The live game is cleared before the first section is read, so there is no way back: ApplyLive
// calls this after VerifyInto has accepted the same bytes and the position is back behind the
// header.
void LoadLiveGame() {
  SaveBuffer& b = gSaveBuffer;
  ClearLiveGame();
  gMap.Load(b, true);
  LoadSystemState(gSystem);
  gVariables.Load(true);
  gVariables.owner = &gSystem;
  gPlayer.Load(b);
  gPictures.Load(b, true);
  LoadChangeableDbFromSave(gChangeableDatabase);
  // Runs once the system state, player and map are loaded, because it reads or changes all three.
  ApplyLoadedSettings();
  if (gSaveRuntimeHooks.readLiveReplay) gSaveRuntimeHooks.readLiveReplay(b);
}
