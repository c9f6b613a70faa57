// Starting, changing and stopping sounds: the gate of the sound mode, BGM (sampled or MIDI), BGS and the
// requests of the sound-effect queue.

#include <algorithm>

#include "sound/midi_library.h"
#include "sound/sound_entries.h"
#include "sound/sound_manager.h"
#include "sound/sound_output.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// An entry's volume or pitch item, where 0 stands for 100.
int PercentItem(int kind, int id, int item) {
  const int32_t v = SoundEntryInt(kind, id, item);
  return v == 0 ? 100 : v;
}

// Loop points of a music handle: the entry's loop start in ms, else the start (and, when asked, the end)
// read from the file's tags.
void SetLoopPoints(const SoundManager& m, int handle, int loopStartMs, bool useLoopEnd) {
  SoundOutput& out = GetSoundOutput();
  if (loopStartMs != 0) {
    out.SetLoopStartMs(handle, loopStartMs);
    return;
  }
  auto start = m.loopStartSample.find(handle);
  out.SetLoopStartSamples(handle, start == m.loopStartSample.end() ? 0 : start->second);
  auto end = m.loopEndSample.find(handle);
  if (useLoopEnd && end != m.loopEndSample.end()) out.SetLoopEndSamples(handle, end->second);
}

// The pitch in effect: the entry's pitch scales the handle's own frequency; none restores it. A BGM takes
// only a positive pitch; a BGS any but 0 (`negativeCounts`), whose frequency the output cannot play and
// leaves at the sound's own.
int SetPitch(const SoundManager& m, int handle, int pitchItem, bool negativeCounts) {
  SoundOutput& out = GetSoundOutput();
  // An item of -50 gives a BGM its own frequency and returns 100; a BGS gets the scaled frequency
  // and returns -50.
  if (pitchItem == 0 || (pitchItem < 0 && !negativeCounts)) {
    out.SetFrequency(handle, -1);
    return 100;
  }
  auto base = m.baseFrequency.find(handle);
  out.SetFrequency(handle, ScaledFrequency(base == m.baseFrequency.end() ? 0 : base->second, pitchItem));
  return pitchItem;
}

}  // namespace

// A request passes the gate of its kind first, then the lists are scanned if need be, and the
// kind's own method does the rest. fadeFrames is the fade length of music but the delay before the
// start of a sound effect.
void SoundManager::Play(int kind, int id, int fadeFrames, int startMs, int tag) {
  if (kind == SOUND_BGM || kind == SOUND_BGS) {
    if (!MusicEnabled()) {
      if (id >= -1) (kind == SOUND_BGM ? gSystem.bgmId : gSystem.bgsId) = id;
      return;
    }
  } else if (kind != SOUND_SE || !SoundEffectsEnabled()) {
    return;
  }
  if (id == 65535) id = -1;  // only past the gate: with music off the id is remembered as it came
  if (!listsScanned) ScanSoundLists();
  const int fade = ClampedFade(fadeFrames);
  if (kind == SOUND_BGM) PlayBgm(id, fade, startMs);
  if (kind == SOUND_BGS) PlayBgs(id, fade, startMs);
  // A negative delay of a sound effect counts as started: it leaves the queue unplayed, as -1 does.
  if (kind == SOUND_SE) PlaySe(id, id >= 0 && fadeFrames < 0 ? -1 : fade, tag);
}

// Cuts off what still fades out from the switch before, makes the current music the outgoing one,
// then stops, or starts the new id as MIDI or sampled music. The volumes and counters set on the
// way are carried out by UpdateBgmFade, one step a frame.
void SoundManager::PlayBgm(int id, int fade, int startMs) {
  SoundOutput& out = GetSoundOutput();
  if (id == gSystem.bgmId) {
    if (id < 0) return;
    if (startMs != 0 && midiPlaying) {
      MidiStop();
      MidiPlay(midiListId, startMs, 0);
    } else if (startMs != 0 && bgmHandle != 0) {
      // The position is set while stopped and fromTop is false, or the music would begin at its
      // start instead of at startMs.
      out.Stop(bgmHandle);
      out.SetPositionMs(bgmHandle, startMs);
      out.Play(bgmHandle, true, false);
    }
    gSceneController.bgmVolumePercent = PercentItem(SOUND_BGM, id, 1);
    return;
  }
  // There is room for one outgoing handle only, so the older one goes now, unless the new id uses
  // that very handle.
  if (oldBgmHandle != 0 && oldBgmHandle != HandleOf(SOUND_BGM, id)) {
    out.SetVolume(oldBgmHandle, 0);
    ReleaseHandle(SOUND_BGM, oldBgmHandle);
  }
  if (oldMidiPlaying && !midiPlaying) MidiStop();
  oldMidiPlaying = midiPlaying;
  oldBgmHandle = bgmHandle;
  if (id == -1) return StopBgm(fade);
  gSystem.bgmId = id;
  if (id < 0) return;
  if (MidiStateOf(id) == 1) return PlayMidiBgm(id, fade, startMs);
  if (MidiStateOf(id) == -1) return;
  midiPlaying = 0;
  // The BGS kind makes ReleaseHandle search the BGS ids, so a handle held only by a BGM plays on
  // for its fade, while the file cache that both kinds share loses its entry.
  if (oldBgmHandle != 0) ReleaseHandle(SOUND_BGS, oldBgmHandle);  // only leaves the music cache
  if (!LoadSound(SOUND_BGM, id)) {
    bgmFadeCounter = bgmFadeLength = fade + 1;
    bgmVolume = SoundEntryInt(SOUND_BGM, id, 1);
    gSystem.bgmPlayVolume = bgmVolume;
    gSystem.bgmPlayPitch = bgmPitch;
    gSystem.bgmPlayStart = SoundEntryInt(SOUND_BGM, id, 3);
    return;
  }
  if (HandleOf(SOUND_BGM, id) == 0) {
    // Nothing to play: the previous music fades out as a stop would fade it.
    gSystem.bgmId = -1;
    oldBgmVolume = bgmVolume;
    bgmVolume = 0;
    bgmHandle = 0;
    bgmStartVolume = 0;
    bgmFadeCounter = bgmFadeLength = fade + 1;
    gSceneController.bgmVolumePercent = 0;
    gSystem.bgmFileName.clear();
    return;
  }
  PlaySampledBgm(id, fade, startMs);
}

void SoundManager::StopBgm(int fade) {
  oldBgmVolume = bgmVolume;
  midiPlaying = 0;
  bgmVolume = 0;
  // ForgetHandle finds the handle by the old id, so this comes before the id is reset. With a
  // fade, the handle is left for EndFadeStep to release.
  if (fade == 0 && gSystem.bgmId < SoundListSize(SOUND_BGM) && bgmHandle != 0) {
    GetSoundOutput().Delete(bgmHandle);
    ForgetHandle(SOUND_BGM, gSystem.bgmId);
  }
  gSystem.bgmId = -1;
  bgmHandle = 0;
  bgmFadeCounter = bgmFadeLength = fade + 1;
  bgmStartVolume = 0;
  gSystem.bgmFileName.clear();
}

void SoundManager::PlayMidiBgm(int id, int fade, int startMs) {
  if (gMidiAvailable != 1) return;
  midiPlaying = 1;
  bgmHandle = 0;
  oldBgmVolume = bgmVolume;
  // Turned down before the song starts, so that it is not heard at an earlier volume before
  // UpdateBgmFade raises it.
  MidiSetMasterVolume(-127);
  bgmPitch = PercentItem(SOUND_BGM, id, 2);
  // A pitch item of 150 plays the song at 1.5 times its tempo.
  MidiSetMasterTempo(float(bgmPitch * 0.01));
  const int v = PercentItem(SOUND_BGM, id, 1);
  bgmVolume = OfMaster(v, gSystem.bgmMasterVolume);
  gSceneController.bgmVolumePercent = v;
  bgmStartVolume = 0;
  bgmFadeCounter = bgmFadeLength = fade + 1;
  midiListId = id + 1;
  // Item 3 is not used as a loop start for a MIDI song but as a value limited to -24..24: 30
  // becomes 24.
  MidiPlay(midiListId, startMs, std::clamp(SoundEntryInt(SOUND_BGM, id, 3), -24, 24));
  // A silent song is started and paused at once; midiPaused lets UpdateBgmFade restart it when its
  // volume is no longer 0.
  if (bgmVolume == 0) MidiPause();
  gSceneController.midiPaused = bgmVolume == 0;
  gSystem.bgmFileName = SoundEntryName(SOUND_BGM, id);
  gSystem.bgmPlayVolume = v;
  gSystem.bgmPlayPitch = bgmPitch;
  gSystem.bgmPlayStart = 0;
}

void SoundManager::PlaySampledBgm(int id, int fade, int startMs) {
  SoundOutput& out = GetSoundOutput();
  bgmHandle = HandleOf(SOUND_BGM, id);
  oldBgmVolume = bgmVolume;
  const int v = PercentItem(SOUND_BGM, id, 1);
  bgmVolume = OfMaster(v, gSystem.bgmMasterVolume);
  gSceneController.bgmVolumePercent = v;
  bgmStartVolume = 0;
  // With fade 0 and a frame step of 1 the length is 1: the first update has 1 step left and plays
  // the outgoing music in full, the second has 0 left, silences and releases it, and the counter
  // goes to -1.
  bgmFadeCounter = bgmFadeLength = fade + 1;
  const int loopStartMs = SoundEntryInt(SOUND_BGM, id, 3);
  SetLoopPoints(*this, bgmHandle, loopStartMs, true);
  bgmPitch = SetPitch(*this, bgmHandle, SoundEntryInt(SOUND_BGM, id, 2), false);
  // Two ids can share a handle. The music then plays on unless startMs moves it, though its volume
  // rises from 0 again; UpdateBgmFade drops the equal outgoing handle instead of fading it out.
  const bool changed = bgmHandle != oldBgmHandle;
  if (changed) out.SetVolume(bgmHandle, 0);
  if (startMs >= 1) {
    out.SetPositionMs(bgmHandle, startMs);
    out.Play(bgmHandle, true, false);
  } else if (changed) {
    out.Play(bgmHandle, true, true);
  }
  gSystem.bgmFileName = SoundEntryName(SOUND_BGM, id);
  gSystem.bgmPlayVolume = v;
  gSystem.bgmPlayPitch = bgmPitch;
  gSystem.bgmPlayStart = loopStartMs;
}

// Follows the steps of PlayBgm without the MIDI cases; StartBgs starts the new sound. Asking for
// the current id again changes nothing, not even the position.
void SoundManager::PlayBgs(int id, int fade, int startMs) {
  SoundOutput& out = GetSoundOutput();
  if (id == gSystem.bgsId) return;
  if (oldBgsHandle != 0 && (id == -1 || (id >= 0 && HandleOf(SOUND_BGS, id) != oldBgsHandle))) {
    out.SetVolume(oldBgsHandle, 0);
    ReleaseHandle(SOUND_BGS, oldBgsHandle);
  }
  oldBgsHandle = bgsHandle;
  // Kept because the branches below change bgsVolume before the outgoing volume is stored.
  const int32_t startVolume = bgsVolume;
  if (id == -1) {
    bgsVolume = 0;
    if (fade == 0 && gSystem.bgsId < SoundListSize(SOUND_BGS) && bgsHandle != 0) {
      out.Delete(bgsHandle);
      ForgetHandle(SOUND_BGS, gSystem.bgsId);
    }
  } else if (id >= 0 && !LoadSound(SOUND_BGS, id)) {
    bgsFadeCounter = bgsFadeLength = fade + 1;
    bgsVolume = gSystem.bgsPlayVolume = SoundEntryInt(SOUND_BGS, id, 1);
    gSystem.bgsPlayPitch = bgsPitch;
    gSystem.bgsPlayStart = SoundEntryInt(SOUND_BGS, id, 3);
    return;
  } else if (HandleOf(SOUND_BGS, id) == 0) {
    bgsVolume = 0;
    gSceneController.bgsVolumePercent = gSystem.bgsPlayVolume;
  }
  oldBgsVolume = startVolume;
  bgsStartVolume = 0;
  bgsFadeCounter = bgsFadeLength = fade + 1;
  if (id < 0 || HandleOf(SOUND_BGS, id) == 0) {
    gSystem.bgsId = -1;
    bgsHandle = 0;
    gSystem.bgsFileName.clear();
    return;
  }
  StartBgs(id, startMs);
}

void SoundManager::StartBgs(int id, int startMs) {
  SoundOutput& out = GetSoundOutput();
  gSystem.bgsId = id;
  bgsHandle = HandleOf(SOUND_BGS, id);
  const int v = PercentItem(SOUND_BGS, id, 1);
  // A product of 0 is raised to 1, so a BGS that starts has a volume of at least 1 to rise to.
  bgsVolume = std::max(1, OfMaster(v, gSystem.bgsMasterVolume));
  gSceneController.bgsVolumePercent = v;
  SetLoopPoints(*this, bgsHandle, SoundEntryInt(SOUND_BGS, id, 3), false);
  bgsPitch = SetPitch(*this, bgsHandle, SoundEntryInt(SOUND_BGS, id, 2), true);
  if (startMs >= 1) {
    out.SetPositionMs(bgsHandle, startMs);
    out.Play(bgsHandle, true, false);
  } else {
    out.Play(bgsHandle, true, true);
  }
  out.SetVolume(bgsHandle, 0);
  gSystem.bgsFileName = SoundEntryName(SOUND_BGS, id);
  gSystem.bgsPlayVolume = SoundEntryInt(SOUND_BGS, id, 1);
  gSystem.bgsPlayPitch = bgsPitch;
  gSystem.bgsPlayStart = SoundEntryInt(SOUND_BGS, id, 3);
}

// Queues the sound with its volume and pitch already set; UpdateSeQueue plays it once the delay in
// fade has run down to 0. A delayed stop waits in the same queue under handle -1.
void SoundManager::PlaySe(int id, int fade, int tag) {
  if (gSystem.seMasterVolume <= 0) return;
  if (id >= 0) LoadSound(SOUND_SE, id);
  if (id == -1) {
    if (fade == 0) return StopSe(tag);
    seQueue.push_back({-1, fade, tag});
    return;
  }
  SoundOutput& out = GetSoundOutput();
  const int own = HandleOf(SOUND_SE, id);
  // A tagged sound gets a copy of its own, so StopSe can stop and delete it without deleting the
  // loaded sound; with tag 0 the loaded handle itself plays.
  const int handle = own != 0 && tag != 0 ? out.Duplicate(own) : own;
  if (handle <= 0) return;  // nothing loaded, or the copy failed: nothing to queue
  seQueue.push_back({handle, fade, tag});
  const int v = SoundEntryInt(SOUND_SE, id, 1);
  // An entry volume of 0 means the master volume as it is; any other comes out at 1 or above.
  const int volume = v != 0 ? std::max(1, OfMaster(v, gSystem.seMasterVolume)) : gSystem.seMasterVolume;
  out.SetVolume(handle, OutputVolume(volume * volumeScale));
  const int pitch = SoundEntryInt(SOUND_SE, id, 2);
  // The frequency is looked up under the loaded handle, also when a copy of it plays.
  auto base = baseFrequency.find(own);
  out.SetFrequency(handle,
                   pitch != 0 ? ScaledFrequency(base == baseFrequency.end() ? 0 : base->second, pitch) : -1);
}
