// What the game reads of the playing music (position and length) and the tempo it sets through a system
// variable.

#include <algorithm>
#include <limits>

#include "sound/midi_library.h"
#include "sound/sound_entries.h"
#include "sound/sound_manager.h"
#include "sound/sound_output.h"

namespace {

int ClampMs(int64_t ms) { return int(std::clamp<int64_t>(ms, 0, std::numeric_limits<int>::max())); }

}  // namespace

int SoundManager::PlayingPositionMs(int kind) {
  if (kind == SOUND_BGM && midiPlaying) return MidiPlayingPositionMs();
  const int handle = kind == SOUND_BGM ? bgmHandle : kind == SOUND_BGS ? bgsHandle : 0;
  return handle != 0 ? ClampMs(GetSoundOutput().GetPositionMs(handle)) : 0;
}

int SoundManager::LengthMs(int kind) {
  if (kind == SOUND_BGM && midiPlaying) return MidiLengthMs(midiListId);
  const int handle = kind == SOUND_BGM ? bgmHandle : kind == SOUND_BGS ? bgsHandle : 0;
  return handle != 0 ? ClampMs(GetSoundOutput().GetLengthMs(handle)) : 0;
}

void SoundManager::SetTempo(int kind, int percent) {
  if (kind != SOUND_BGM && kind != SOUND_BGS) return;
  (kind == SOUND_BGM ? bgmPitch : bgsPitch) = percent;
  if (kind == SOUND_BGM && midiPlaying) {
    // The sound manager keeps no pending MIDI start position, so there is none to drop here.
    CreateMidiPlayer();
    MidiSetMasterTempo(float(percent * 0.01));
    return;
  }
  const int handle = kind == SOUND_BGM ? bgmHandle : bgsHandle;
  if (handle == 0) return;
  auto base = baseFrequency.find(handle);
  GetSoundOutput().SetFrequency(handle,
                                ScaledFrequency(base == baseFrequency.end() ? 0 : base->second, percent));
}
