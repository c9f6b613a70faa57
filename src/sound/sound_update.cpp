// The per-frame sound update: the BGM and BGS fades (MIDI through the library's master volume) and the
// sound-effect queue; and stopping sound effects.

#include <algorithm>
#include <cmath>
#include <limits>

#include "sound/midi_library.h"
#include "sound/sound_entries.h"
#include "sound/sound_manager.h"
#include "sound/sound_output.h"
#include "state/data_version.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// The MIDI master volume for the data's version: older data halves every value of 0 and below; newer data
// halves how far a value lies below -110.
int AdjustMidiVolume(int m) {
  if (gDataVersion <= 210) return m <= 0 ? m / 2 : m;
  return m < -110 ? m - (m + 110) / 2 : m;
}

// trunc(value) within the int range: volumes come from the game and may lie anywhere in it.
int TruncatedInt(double value) {
  return int(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
                        double(std::numeric_limits<int>::max())));
}

int MidiVolumeOf(double percent) { return AdjustMidiVolume(TruncatedInt((percent - 110) * 1.27)); }

// One fade step of a kind: c frames left of a fade of length L.
struct FadeStep {
  int c, L;
  // The outgoing sound's share of `volume`, and the output volume of that.
  int Outgoing(int volume, double scale) const {
    return OutputVolume(std::trunc(std::trunc(double(c) / L * volume) * scale));
  }
  // The MIDI master volume of an outgoing MIDI song.
  int MidiFadeOut(int oldVolume) const {
    return AdjustMidiVolume(TruncatedInt((double(oldVolume) - 110) * 1.27 - (L - c) * 127.0 / L));
  }
};

}  // namespace

void SoundManager::Update() {
  volumeScale = CurrentVolumeScale();
  if (bgmFadeCounter != -1) UpdateBgmFade();
  if (bgsFadeCounter != -1) UpdateBgsFade();
  UpdateSeQueue();
}

void SoundManager::UpdateBgmFade() {
  SoundOutput& out = GetSoundOutput();
  const FadeStep f{bgmFadeCounter, std::max(1, bgmFadeLength)};
  if (gSystem.bgmId == -1) {
    if (oldMidiPlaying) {
      MidiSetMasterVolume(f.MidiFadeOut(oldBgmVolume));
      if (f.c == 0) MidiStop();
    } else if (oldBgmHandle != 0) {
      out.SetVolume(oldBgmHandle, f.Outgoing(oldBgmVolume, volumeScale));
      if (f.c == 0) out.Stop(oldBgmHandle);
    }
  } else {
    if (oldMidiPlaying && !midiPlaying) {
      MidiSetMasterVolume(f.MidiFadeOut(oldBgmVolume));
      if (f.c == 0) MidiStop();
    }
    if (!oldMidiPlaying) {
      if (oldBgmHandle == bgmHandle) oldBgmHandle = 0;
      if (oldBgmHandle != 0) out.SetVolume(oldBgmHandle, f.Outgoing(oldBgmVolume, volumeScale));
    }
    const double rising = double(f.L - f.c) / f.L * bgmVolume;
    const int64_t fromStart = int64_t(bgmStartVolume) * f.c / f.L;
    if (midiPlaying) {
      uint8_t& paused = gSceneController.midiPaused;
      if ((bgmVolume == 0 || gSystem.bgmMasterVolume == 0) && f.c == 0) {
        if (!paused) MidiPause();
        paused = 1;
      } else {
        if (paused && bgmVolume != 0) {
          paused = 0;
          MidiRestart();
        }
        MidiSetMasterVolume(MidiVolumeOf(rising + double(fromStart)));
      }
    } else if (bgmHandle != 0) {
      out.SetVolume(bgmHandle, OutputVolume((std::trunc(rising) + double(fromStart)) * volumeScale));
    }
  }
  EndFadeStep(SOUND_BGM, f.c, oldBgmHandle, bgmFadeCounter);
}

void SoundManager::UpdateBgsFade() {
  SoundOutput& out = GetSoundOutput();
  const FadeStep f{bgsFadeCounter, std::max(1, bgsFadeLength)};
  if (oldBgsHandle == bgsHandle) oldBgsHandle = 0;
  if (oldBgsHandle != 0) out.SetVolume(oldBgsHandle, f.Outgoing(oldBgsVolume, volumeScale));
  if (bgsHandle != 0) {
    const int64_t fromStart = int64_t(bgsStartVolume) * f.c / f.L;
    out.SetVolume(
        bgsHandle,
        OutputVolume(std::trunc(double(f.L - f.c) / f.L * bgsVolume + double(fromStart)) * volumeScale));
  }
  EndFadeStep(SOUND_BGS, f.c, oldBgsHandle, bgsFadeCounter);
}

// The fade's last step releases the outgoing sound; the counter steps on (to -1 one frame after 0).
void SoundManager::EndFadeStep(int kind, int c, int& oldHandle, int& counter) {
  if (c == 0 && oldHandle != 0) {
    const int handle = oldHandle;
    oldHandle = 0;
    ReleaseHandle(kind, handle);
  }
  counter = c <= 0 ? -1 : std::max(0, c - gFrameStep);
}

void SoundManager::UpdateSeQueue() {
  SoundOutput& out = GetSoundOutput();
  // Start pass. A stop request removes itself and the entries it stops; the pass goes on with the entry
  // that followed it.
  for (auto it = seQueue.begin(); it != seQueue.end();) {
    if (it->delay != 0) {
      ++it;
      continue;
    }
    if (it->handle != -1) {
      out.Play(it->handle, false, true);
      ++it;
      continue;
    }
    // List positions outlive the removal of other entries: the follower is the first entry the stop
    // leaves in place.
    const int tag = it->tag;
    auto next = std::next(it);
    while (next != seQueue.end() && (tag == -1 || next->tag == tag)) ++next;
    StopSe(tag);
    it = next;
  }
  // Step pass.
  for (auto it = seQueue.begin(); it != seQueue.end();) {
    if (it->delay > 0) {
      it->delay = std::max(0, it->delay - gFrameStep);
    } else if (it->delay == 0) {
      it->delay = -1;
    } else if (!out.IsPlaying(it->handle)) {
      const SeQueueEntry ended = *it;
      it = seQueue.erase(it);
      if (ended.tag != 0) {
        out.Stop(ended.handle);
        out.Delete(ended.handle);
      }
      ReleaseHandle(SOUND_SE, ended.handle);
      continue;
    }
    ++it;
  }
}

void SoundManager::StopSe(int tag) {
  SoundOutput& out = GetSoundOutput();
  for (auto it = seQueue.begin(); it != seQueue.end();) {
    if (tag != -1 && it->tag != tag) {
      ++it;
      continue;
    }
    if (it->handle > 0) {
      out.Stop(it->handle);
      if (it->tag != 0) out.Delete(it->handle);
    }
    it = seQueue.erase(it);
  }
  if (tag != 0 && tag != -1) return;
  const int32_t entries = SoundEntryCount(SOUND_SE);
  for (const auto& [id, handle] : handleById[SOUND_SE]) {
    if (id >= 0 && id < entries && handle != 0) out.Stop(handle);
  }
  for (int handle : extraSeHandles) {
    if (out.IsPlaying(handle)) out.Stop(handle);
  }
  extraSeHandles.clear();
}
