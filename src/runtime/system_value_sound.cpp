#include "runtime/system_value_sound.h"

#include <algorithm>

#include "sound/sound_manager.h"
#include "state/saturate.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"

namespace {

constexpr int kVolumeFadeFrames = 3;

// The fields of one of the two background sounds.
struct BackgroundSound {
  int& fadeCounter;
  int& fadeLength;
  int& targetVolume;
  int& previousVolume;
  int& startVolume;
  int32_t& playVolume;        // gSystem's volume of the playing sound (percent)
  int32_t& volumePercent;     // the scene controller's copy of it
  const int32_t& correction;  // gSystem's volume correction (percent)
};

BackgroundSound Sound(bool music) {
  SoundManager& m = gSoundManager;
  if (music) {
    return {m.bgmFadeCounter,
            m.bgmFadeLength,
            m.bgmVolume,
            m.oldBgmVolume,
            m.bgmStartVolume,
            gSystem.bgmPlayVolume,
            gSceneController.bgmVolumePercent,
            gSystem.bgmMasterVolume};
  }
  return {m.bgsFadeCounter,
          m.bgsFadeLength,
          m.bgsVolume,
          m.oldBgsVolume,
          m.bgsStartVolume,
          gSystem.bgsPlayVolume,
          gSceneController.bgsVolumePercent,
          gSystem.bgsMasterVolume};
}

int Percent(int64_t a, int64_t b) { return SaturateToInt32(a * b / 100); }

// 95, 97: the playing sound ramps to the new volume over a short fade.
void WriteVolume(BackgroundSound s, int32_t v) {
  if (s.fadeCounter < 0) s.fadeCounter = s.fadeLength = kVolumeFadeFrames;
  s.startVolume = s.previousVolume = s.targetVolume;
  s.playVolume = s.volumePercent = v;
  s.targetVolume = Percent(v, s.correction);
}

// 100, 101 on the live store: the playing sound follows the new correction at once.
void WriteCorrection(BackgroundSound s, int32_t v) {
  if (s.fadeCounter < 0) {
    s.fadeLength = 1;
    s.fadeCounter = 0;
  }
  s.previousVolume = s.targetVolume;
  s.targetVolume = Percent(v, s.volumePercent);
}

}  // namespace

bool ReadSoundValue(int32_t n, int32_t& out) {
  switch (n) {
    case 95:
      out = gSystem.bgmPlayVolume;
      return true;
    case 96:
      out = gSoundManager.bgmPitch;
      return true;
    case 97:
      out = gSystem.bgsPlayVolume;
      return true;
    case 98:
      out = gSoundManager.bgsPitch;
      return true;
    default:
      return false;
  }
}

void WriteSoundValue(int32_t n, int32_t value, const Zere_System* owner) {
  switch (n) {
    case 95:
    case 97:
      return WriteVolume(Sound(n == 95), value);
    case 96:
    case 98:
      return gSoundManager.SetTempo(n == 96 ? SOUND_BGM : SOUND_BGS, value);
    case 100:
    case 101:
      if (owner == &gSystem) WriteCorrection(Sound(n == 100), value);
      return;
    default:
      return;
  }
}
