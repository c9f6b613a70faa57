// Releasing sounds: one handle after its fade or its end, one id on request, everything not in use, and the
// reset of the manager.

#include <algorithm>

#include "sound/sound_entries.h"
#include "sound/sound_manager.h"
#include "sound/sound_output.h"
#include "state/startup_globals.h"

bool SoundManager::InSeQueue(int handle) const {
  return std::any_of(seQueue.begin(), seQueue.end(),
                     [&](const SeQueueEntry& e) { return e.handle == handle; });
}

// Runs when a handle goes: if the output gave the same number out again, the new sound would
// otherwise take on this one's frequency and loop points.
void SoundManager::ForgetHandleData(int handle) {
  baseFrequency.erase(handle);
  loopStartSample.erase(handle);
  loopEndSample.erase(handle);
}

// Clears the id's handle and what was read with it (the handle itself is the caller's).
void SoundManager::ForgetHandle(int kind, int id) {
  auto it = handleById[kind].find(id);
  if (it == handleById[kind].end()) return;
  ForgetHandleData(it->second);
  handleById[kind].erase(it);
}

// Removes the first file-name cache entry of the kind's cache that holds the handle.
void SoundManager::DropCachedHandle(int kind, int handle) {
  // Kinds 0 and 1 share cache 0; kind 2 has cache 1.
  std::map<std::string, int>& cache = gSoundFileCache[kind / 2];
  auto it = std::find_if(cache.begin(), cache.end(), [&](const auto& e) { return e.second == handle; });
  if (it != cache.end()) cache.erase(it);
}

// Stops and deletes the handle through the first id that holds it. A current BGM or BGS handle and
// a sound effect still queued are left alone, which is why UpdateSeQueue removes its entry before
// calling.
void SoundManager::ReleaseHandle(int kind, int handle) {
  if (kind < 0 || kind > 2 || handle == 0) return;
  if ((kind == SOUND_BGM && handle == bgmHandle) || (kind == SOUND_BGS && handle == bgsHandle)) return;
  if (kind == SOUND_SE && InSeQueue(handle)) return;
  const int32_t entries = SoundEntryCount(kind);
  for (auto& [id, h] : handleById[kind]) {
    if (id < 0 || id >= entries || h != handle) continue;
    ForgetHandle(kind, id);
    GetSoundOutput().Stop(handle);
    GetSoundOutput().Delete(handle);
    // ForgetHandle erased the element the loop stands on, so the loop cannot go on.
    break;
  }
  // Done even when no id held the handle; PlayBgm relies on that.
  DropCachedHandle(kind, handle);
}

// False means that nothing was freed: a negative id, no handle, or the current BGM or BGS.
bool SoundManager::FreeSound(int kind, int id) {
  const int handle = HandleOf(kind, id);
  if (id < 0 || handle == 0 || handle == bgmHandle || handle == bgsHandle) return false;
  SoundOutput& out = GetSoundOutput();
  out.Stop(handle);
  out.Delete(handle);
  ForgetHandle(kind, id);
  if (id >= SoundListSize(kind)) {
    std::map<std::string, int>& cache = gSoundFileCache[kind / 2];
    auto it = cache.find(gDataFolder + SoundEntryName(kind, id));
    if (it != cache.end()) {
      // The file's cached handle may differ from the id's, which is deleted already.
      if (it->second != handle) out.Stop(it->second), out.Delete(it->second);
      cache.erase(it);
    }
  }
  return true;
}

// With all at 0, sounds that play or wait in the queue stay; other values release them too, and 1
// also empties the output and both file caches.
void SoundManager::ReleaseUnused(int all) {
  SoundOutput& out = GetSoundOutput();
  for (int kind = 0; kind < 3; ++kind) {
    const int32_t entries = SoundEntryCount(kind);
    for (auto it = handleById[kind].begin(); it != handleById[kind].end();) {
      const int handle = it->second;
      const bool inUse = out.IsPlaying(handle) || (kind == SOUND_SE && InSeQueue(handle));
      if (it->first < 0 || it->first >= entries || handle == 0 || (all == 0 && inUse)) {
        ++it;
        continue;
      }
      out.Delete(handle);
      ForgetHandleData(handle);
      // Erasing here yields the next position; ForgetHandle would leave the iterator invalid.
      it = handleById[kind].erase(it);
      std::erase_if(gSoundFileCache[kind / 2], [&](const auto& e) { return e.second == handle; });
    }
  }
  if (all != 1) return;
  out.DeleteAll();
  gSoundFileCache[0].clear();
  gSoundFileCache[1].clear();
}

void SoundManager::Reset() {
  // For 30 entries there are 50 states, for a negative count 20.
  midiState.resize(size_t(std::max(SoundEntryCount(SOUND_BGM), 0) + 20), 0);
  ReleaseUnused(1);
  oldBgmHandle = bgmHandle = oldBgsHandle = bgsHandle = 0;
  // A counter of -1 means that no fade runs, so Update skips it.
  bgmFadeCounter = bgsFadeCounter = bgmFadeLength = bgsFadeLength = -1;
  bgmVolume = bgsVolume = bgmPitch = bgsPitch = 100;
  loadedSeCount = 0;
  listsScanned = 0;
  midiPlaying = 0;
  gSoundFileCache[0].clear();
  gSoundFileCache[1].clear();
  seQueue.clear();
  extraSeHandles.clear();
}
