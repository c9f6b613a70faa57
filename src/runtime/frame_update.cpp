#include <algorithm>
#include <cstdint>

#include "data/basic_data.h"
#include "files/image_cache.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/interpreter_frame.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "net/net_download.h"
#include "picture/picture_list.h"
#include "platform/clock.h"
#include "platform/display/display.h"
#include "runtime/debug_log.h"
#include "runtime/map_frame_sync.h"
#include "runtime/play_scene.h"
#include "runtime/step_list.h"
#include "save/save_manager.h"
#include "sound/sound_manager.h"
#include "state/saturate.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

SceneController& Scene() { return gSceneController; }

bool MapUpdate(PlayScene&) { return SyncMapFrame(), gMap.Update(), true; }
bool PlayerMovement(PlayScene&) { return SyncMapFrame(), gPlayer.Update(false, true), true; }
bool PlayerInput(PlayScene&) { return SyncMapFrame(), gPlayer.Update(true, false), true; }
bool PlayerBoth(PlayScene&) { return SyncMapFrame(), gPlayer.Update(true, true), true; }
bool BackdropScroll(PlayScene& scene) { return scene.mapView.UpdateBackdropScroll(), true; }
bool DownloadPoll(PlayScene&) { return gNetDownload.Poll(), true; }

bool Interpreters(PlayScene&) { return UpdateEventInterpreters(), true; }

// After a load or when the game ends, nothing more runs in this frame.
bool HaltCheck(PlayScene&) {
  return !(gEventsHalted || Scene().stateReplaced || Scene().sceneState == SCENE_QUIT);
}
bool Transfer(PlayScene& scene) {
  if (Scene().transferRequested) scene.EnterMapIfNeeded();
  return true;
}
bool Windows(PlayScene& scene) {
  scene.choiceWindow.Update();
  scene.messageWindow.Update();
  return true;
}
bool Pictures(PlayScene&) { return UpdatePictures(), true; }
bool Sound(PlayScene&) { return gSoundManager.Update(), true; }
bool CountDowns(PlayScene&) { return Scene().CountDownTransition(), true; }
bool MouseConfine(PlayScene&) {
  if (platform::IsWindowActive()) Scene().ConfineMouse(-1);
  return true;
}
bool ScreenEffects(PlayScene&) { return gSystem.UpdateScreenEffects(), true; }

// Game data above version 230: the player's movement and the scrolls before the interpreters, its input
// after them.
const RuntimeStep<PlayScene> kUpdateSteps[] = {
    {"Zere_Map::Update", MapUpdate},
    {"Zere_Player::Update movement", PlayerMovement},
    {"BackdropLayer scroll", BackdropScroll},
    {"NetDownload::Poll", DownloadPoll},
    {"interpreters", Interpreters},
    {"halt check", HaltCheck},
    {"Zere_Player::Update input", PlayerInput},
    {"map transfer", Transfer},
    {"windows", Windows},
    {"UpdatePictures", Pictures},
    {"SoundManager::Update", Sound},
    {"count-downs", CountDowns},
    {"mouse confinement", MouseConfine},
    {"screen effects", ScreenEffects},
};

// Version 230 and below: the interpreters right after the map, the player in one step, the scrolls and the
// download poll last.
const RuntimeStep<PlayScene> kOldUpdateSteps[] = {
    {"Zere_Map::Update", MapUpdate},     {"interpreters", Interpreters},
    {"halt check", HaltCheck},           {"Zere_Player::Update input and movement", PlayerBoth},
    {"map transfer", Transfer},          {"windows", Windows},
    {"UpdatePictures", Pictures},        {"SoundManager::Update", Sound},
    {"count-downs", CountDowns},         {"mouse confinement", MouseConfine},
    {"screen effects", ScreenEffects},   {"BackdropLayer scroll", BackdropScroll},
    {"NetDownload::Poll", DownloadPoll},
};

// The display origin (quarter pixels) that puts a player at `halfTiles` at `offset` pixels from the screen
// centre; clamped to the map unless it loops, and a map narrower than the screen shows from 0. Worked out
// in 64 bits: positions and offsets come from event variables.
int32_t EntryOrigin(int32_t halfTiles, int32_t offset, int32_t mapTiles, int32_t screenPixels, bool loops) {
  const int64_t t = gTileSize;
  const int64_t origin = (2 * int64_t{halfTiles} + 2) * t - 2 * (screenPixels + 2 * int64_t{offset});
  if (loops) return SaturateToInt32(origin);
  const int64_t most = (mapTiles * t - screenPixels) * 4;
  return int32_t(std::max<int64_t>(0, std::min(origin, most)));
}

}  // namespace

bool PlayScene::RunUpdate() {
  return gDataVersion >= DATA_VERSION_NEW_UPDATE ? RunSteps(kUpdateSteps, *this)
                                                 : RunSteps(kOldUpdateSteps, *this);
}

void PlayScene::UpdateFrame() {
  if (gMap.mapId == -1) EnterMapIfNeeded();
  if (Scene().sceneState == SCENE_QUIT) return;
  // A reload or a reset asked for in a report's wait (in the map entry above, or before the pass) keeps the
  // events halted until the key pass after this frame carries it out.
  if (Scene().reloadAsked || Scene().resetAsked) return;
  if (Scene().stateReplaced) SetupAfterLoad();
  gSystem.frameCounter = int32_t((int64_t{gSystem.frameCounter} + 1) % 10000000);  // a saved value may be any
  if (Scene().tileAttributesDirty) {
    Scene().tileAttributesDirty = 0;
    mapView.tilemap.BuildTileAttributes();
  }
  if (!RunUpdate()) return;
  gSaveManager.FlushPendingWrites();
  Scene().frameTime = platform::GetNowUs() - Scene().frameTime;
  mapView.FollowDisplayOrigin(gMap.displayX, gMap.displayY);
  if (Scene().characterGraphicsDirty) mapView.ReloadEventGraphics();
  flipPending = false;
  if (drawThisFrame && !Scene().transitionPrepared) DrawFrame();
  if (gDebugWindowRefresh) AppendDebugWindow();
}

void PlayScene::EnterMapIfNeeded() {
  SceneController& s = Scene();
  s.transferRequested = 0;
  const bool changed = gMap.mapId != s.transferMapId;
  if (changed) {
    gSoundManager.ReleaseUnused(0);
    gMap.Setup(s.transferMapId);
    if (s.sceneState == SCENE_QUIT) return;
    gMap.StartMapSound();
  }
  gPlayer.MoveTo(s.transferX, s.transferY, 1);  // reported and clamped beyond the map, shifts cleared
  const int32_t w = gScreenWidth / gScreenScale, h = gScreenHeight / gScreenScale;
  gMap.displayX = EntryOrigin(s.transferX, gSystem.mapEntryOffsetX, gMap.GetWidth(), w, gMap.loopsX);
  gMap.displayY = EntryOrigin(s.transferY, gSystem.mapEntryOffsetY, gMap.GetHeight(), h, gMap.loopsY);
  gPlayer.ResetAnimation();
  gMap.eventRefreshRequest = 1;
  SyncMapFrame();
  gMap.Update();
  if (changed) {
    gImageCache.Clear();
    RebuildSprites();
  }
  gPlayer.GatherFollowers();
}
