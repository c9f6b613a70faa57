// The map's music: the BGM and BGS that the system database's map list names for the current map, by
// number or by file name.

#include "data/database.h"
#include "map/zere_map.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"
#include "sound/sound_manager.h"

namespace {

constexpr int32_t MAP_LIST_TYPE = 0;

// One kind's items and the fields its start sets.
struct MapSoundKind {
  int kind;          // SOUND_BGM or SOUND_BGS
  int32_t idItem;    // item with the sound number (-3 by name, -1 stop)
  int32_t nameItem;  // item with the file name
  int32_t& percent;  // the scene controller's volume percentage
  int32_t& playVolume;
  int32_t masterVolume;
  int& volume;
  int& startVolume;
  int& fadeCounter;
  int& fadeLength;
};

// Starts one kind (numbers below -1 other than -3 leave the playing sound alone), then sets its volume
// from the master volume and the percentage of the entry started last.
void StartKind(int32_t mapId, const MapSoundKind& k) {
  const int32_t id = gSystemDatabase.ReadInt(MAP_LIST_TYPE, mapId, k.idItem);
  if (id == -3 && gSystemDatabase.GetItemCount(MAP_LIST_TYPE) > k.nameItem) {
    const std::string file = gSystemDatabase.ReadString(MAP_LIST_TYPE, mapId, k.nameItem);
    const int r = PlaySoundByName(k.kind, 5, 0, 100, 100, 0, file);
    if (r != -10) gSoundManager.Play(k.kind, r, 5, 0, -1);
    k.percent = gSceneController.namedSoundVolume;
  } else if (id >= -1) {
    gSoundManager.Play(k.kind, id, 5, 0, -1);
  }
  k.startVolume = k.volume;
  k.fadeCounter = 0;
  k.fadeLength = 1;
  k.playVolume = k.percent;
  k.volume = k.masterVolume * k.percent / 100;
}

}  // namespace

void Zere_Map::StartMapSound() {
  SoundManager& s = gSoundManager;
  SceneController& scene = gSceneController;
  StartKind(mapId, {SOUND_BGM, 1, 5, scene.bgmVolumePercent, gSystem.bgmPlayVolume, gSystem.bgmMasterVolume,
                    s.bgmVolume, s.bgmStartVolume, s.bgmFadeCounter, s.bgmFadeLength});
  StartKind(mapId, {SOUND_BGS, 2, 6, scene.bgsVolumePercent, gSystem.bgsPlayVolume, gSystem.bgsMasterVolume,
                    s.bgsVolume, s.bgsStartVolume, s.bgsFadeCounter, s.bgsFadeLength});
}
