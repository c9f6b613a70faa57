// Sounds named by file rather than by list entry: registration into the spare entries of a list, and the
// windows' system sounds.

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "data/database.h"
#include "data/database_load.h"
#include "sound/midi_library.h"
#include "sound/sound_entries.h"
#include "sound/sound_manager.h"
#include "sound/sound_output.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// A decimal line of a by-name text (as the C library reads one: leading blanks and a sign, then digits).
int DecimalLine(const std::string& line) {
  const long long v = std::strtoll(line.c_str(), nullptr, 10);
  return int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    lines.push_back(text.substr(from, at - from));
  }
  lines.push_back(text.substr(from));
  return lines;
}

struct ByNameRequest {
  int kind, fade, item3, volume, pitch, startMs;
  std::string file;
};

// The file was loaded before; a start position asks for it afresh.
void DropCachedFile(const std::string& file) {
  for (auto& cache : gSoundFileCache) {
    auto it = cache.find(gDataFolder + file);
    if (it == cache.end()) continue;
    GetSoundOutput().Delete(it->second);
    cache.erase(it);
  }
}

// The named file is the music already playing: only its volume and pitch change, over the fade.
bool ChangePlayingMusic(SoundManager& m, const ByNameRequest& r, int handle) {
  SoundOutput& out = GetSoundOutput();
  const int length = r.fade + 1;  // the fade is clamped, so the length is at least 1
  if (r.kind == SOUND_BGM) {
    const bool same = m.midiPlaying ? gSystem.bgmFileName == r.file : handle != 0 && m.bgmHandle == handle;
    if (!same) return false;
    m.bgmStartVolume = m.oldBgmVolume = m.bgmVolume;
    m.bgmFadeCounter = m.bgmFadeLength = length;
    m.bgmVolume = OfMaster(r.volume, gSystem.bgmMasterVolume);
    m.bgmPitch = r.pitch;
    if (m.midiPlaying) {
      MidiSetMasterTempo(float(r.pitch * 0.01));
      if (r.startMs != 0) {
        MidiStop();
        MidiPlay(m.midiListId, r.startMs, 0);
      }
    } else {
      if (r.startMs != 0) {
        out.Stop(handle);
        out.SetPositionMs(handle, r.startMs);
        out.Play(handle, true, false);
      }
      out.SetFrequency(handle, ScaledFrequency(m.baseFrequency[handle], r.pitch));
    }
    gSystem.bgmPlayVolume = m.bgmVolume;
    gSystem.bgmPlayPitch = m.bgmPitch;
    return true;
  }
  if (r.kind != SOUND_BGS || handle == 0 || m.bgsHandle != handle) return false;
  m.bgsStartVolume = m.oldBgsVolume = m.bgsVolume;
  m.bgsFadeCounter = m.bgsFadeLength = length;
  m.bgsVolume = OfMaster(r.volume, gSystem.bgsMasterVolume);
  m.bgsPitch = r.pitch;
  out.SetFrequency(handle, ScaledFrequency(m.baseFrequency[handle], r.pitch));
  gSystem.bgsPlayVolume = m.bgsVolume;
  gSystem.bgsPlayPitch = m.bgsPitch;
  return true;
}

// A MIDI song leaves only through its fade, which stops it at the fade's end; the reset that "INITIALIZE"
// runs ends the fades, so a song still fading out is stopped at once here (a sampled one goes with its
// handle).
void StopOutgoingMidi(SoundManager& m) {
  if (!m.oldMidiPlaying || m.bgmFadeCounter == -1) return;
  MidiStop();
  m.oldMidiPlaying = 0;
}

// Writes the file into the slot's entry and moves the kind's spare counter on.
int RegisterSpare(SoundManager& m, const ByNameRequest& r, int slot, int handle) {
  SoundOutput& out = GetSoundOutput();
  if (r.kind == SOUND_SE) {
    const int previous = m.HandleOf(SOUND_SE, slot);
    if (previous != 0 && previous != handle && out.IsPlaying(previous) &&
        std::find(m.extraSeHandles.begin(), m.extraSeHandles.end(), previous) == m.extraSeHandles.end()) {
      m.extraSeHandles.push_back(previous);
    }
  }
  m.SetHandle(r.kind, slot, handle);
  const int type = SoundListType(r.kind);
  gSystemDatabase.WriteString(type, slot, 0, r.file);
  gSystemDatabase.WriteInt(type, slot, 1, r.volume);
  gSystemDatabase.WriteInt(type, slot, 2, r.pitch);
  if (r.kind != SOUND_SE) gSystemDatabase.WriteInt(type, slot, 3, r.item3);
  int32_t& next = gSceneController.nextSpareSound[size_t(r.kind)];
  const int32_t listSize = SoundListSize(r.kind);
  gSystemDatabase.WriteString(type, listSize + (next + SPARE_SOUND_ENTRIES - 1) % SPARE_SOUND_ENTRIES, 0, "");
  next = (next + 1) % SPARE_SOUND_ENTRIES;
  return slot;
}

}  // namespace

void PlaySystemSe(int id) {
  if (id < 0 || SoundEntryName(SOUND_SE, id).empty()) return;
  gSoundManager.Play(SOUND_SE, id, 0, 0, -1);
}

int PlaySoundByName(int kind, int fadeFrames, int item3, int volume, int pitch, int startMs,
                    const std::string& text) {
  if (text == "INITIALIZE") {
    gSoundManager.Play(SOUND_BGM, -1, 0, 0, -1);
    gSoundManager.Play(SOUND_BGS, -1, 0, 0, -1);
    StopOutgoingMidi(gSoundManager);
    gSoundManager.Reset();
    return -10;
  }
  if (kind < 0 || kind > 2) return -1;
  gSceneController.namedSoundVolume = volume;
  const int32_t listSize = SoundListSize(kind);
  if (listSize < 0) return -1;  // the database lacks the list: no spare entry to register into
  int32_t& next = gSceneController.nextSpareSound[size_t(kind)];
  next = std::clamp(next, 0, SPARE_SOUND_ENTRIES - 1);
  const int slot = listSize + next;
  if (SoundEntryCount(kind) <= slot) gSystemDatabase.SetEntryCount(SoundListType(kind), slot + 1);

  std::string name = text;
  std::erase(name, '\r');
  const size_t firstBreak = name.find('\n');
  if (name.empty() || firstBreak <= 1) return -1;
  ByNameRequest r{kind, ClampedFade(fadeFrames), item3, volume, pitch, startMs, ""};
  const std::vector<std::string> lines = SplitLines(name);
  r.file = lines[0];
  if (lines.size() > 1) gSceneController.namedSoundVolume = r.volume = DecimalLine(lines[1]);
  if (lines.size() > 2) r.pitch = DecimalLine(lines[2]);
  if (lines.size() > 3) r.item3 = DecimalLine(lines[3]);

  if (startMs != 0) DropCachedFile(r.file);
  gSoundManager.LoadSoundFile(kind, slot, r.file);
  const int handle = CachedSoundFileHandle(kind, r.file);
  if (ChangePlayingMusic(gSoundManager, r, handle)) return -10;
  return RegisterSpare(gSoundManager, r, slot, handle);
}
