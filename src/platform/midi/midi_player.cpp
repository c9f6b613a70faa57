/*
 * Plays MIDI songs through a FluidSynth library loaded at run time, as an endless voice on the
 * sound device. LoadMidiPlayer has to succeed first: it opens the device, loads the library,
 * creates the synthesizer with a soundfont and starts the voice that pulls samples from the
 * MidiSequencer. The playback and list functions then go through WithPlayer, which holds the
 * player's mutex and refuses the call when no output runs. Songs are kept by list number, and
 * FindMidiEntryPoint hands the functions out by name.
 */
#include "platform/midi/midi_player.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/audio/audio_device.h"
#include "platform/audio/internal/audio_engine.h"
#include "platform/audio/sound_voice.h"
#include "platform/log.h"
#include "platform/midi/midi_sequencer.h"
#include "platform/midi/soundfont_places.h"
#include "platform/never_destroyed.h"

namespace platform {
namespace {

using midi::MidiSequencer;

constexpr int OUTPUT_CHUNK_FRAMES = 1024;  // about 23 ms at 44.1 kHz: what a stop may still let through
constexpr int OUTPUT_BUFFERS = 3;

// The synthesizer's output as an endless sound.
class SequencerOutput : public audio::PcmSource {
 public:
  // The source holds a share of the sequencer, so Render keeps its target for as long as the voice
  // keeps this source.
  SequencerOutput(std::shared_ptr<MidiSequencer> sequencer, int rate)
      : sequencer_(std::move(sequencer)), format_{2, rate, int64_t(1) << 60} {}
  const audio::PcmFormat& Format() const override { return format_; }
  // An endless sound has no position to move to, so a seek succeeds and changes nothing.
  bool Seek(int64_t) override { return true; }
  // Each request is reported as filled in full, so no short read marks an end of the sound.
  int Read(int16_t* out, int frames) override {
    sequencer_->Render(out, frames);
    return frames;
  }

 private:
  std::shared_ptr<MidiSequencer> sequencer_;
  audio::PcmFormat format_;
};

// The mutex guards the other members. The settings and the synthesizer are freed through lib, so
// lib has to stay set until both are gone.
struct Player {
  std::mutex mutex;
  std::vector<std::string> libraryNames{"libfluidsynth.so.3", "libfluidsynth.so.2", "libfluidsynth.so"};
  std::vector<std::string> soundFonts = SystemSoundFontPlaces();
  const midi::SynthLibrary* lib = nullptr;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  std::shared_ptr<MidiSequencer> sequencer;
  std::shared_ptr<audio::SoundVoice> voice;
  std::map<int, std::shared_ptr<const midi::MidiSong>> list;
};

Player& P() {
  static NeverDestroyed<Player> player;  // the sound layer closes its voice at exit
  return player.Get();
}

// The caller holds p.mutex. The voice goes first, under the audio mutex, because its source
// renders from the synthesizer deleted further down. Each part is tested for null, so a player
// that was only partly built can be released too.
void ReleaseLocked(Player& p) {
  if (p.voice) {
    std::lock_guard<std::mutex> audioLock(audio::AudioMutex());
    audio::RemoveWorkerVoice(p.voice.get());
    p.voice->Release();
  }
  p.voice.reset();
  p.sequencer.reset();
  // FluidSynth wants a synthesizer deleted before the settings it was made from.
  if (p.synth) p.lib->deleteSynth(p.synth);
  if (p.settings) p.lib->deleteSettings(p.settings);
  p.synth = nullptr;
  p.settings = nullptr;
  p.lib = nullptr;
}

// MIDI_LOADED, or what is missing.
int CreateSynth(Player& p, int rate) {
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    p.lib->setLogFunction(level, nullptr, nullptr);
  p.settings = p.lib->newSettings();
  if (!p.settings) return MIDI_NO_SYNTHESIZER;
  // This must be the rate that SequencerOutput reports, or the songs would sound at the wrong
  // pitch and speed.
  p.lib->setNum(p.settings, "synth.sample-rate", double(rate));
  p.lib->setInt(p.settings, "synth.threadsafe-api", 0);  // the sequencer serialises every call itself
  // A soundfont's samples are read when a program first needs them. Read all at once, they are read by an
  // OpenMP team (a thread per processor), whose refused allocation would end the process with its own words.
  p.lib->setInt(p.settings, "synth.dynamic-sample-loading", 1);
  p.synth = p.lib->newSynth(p.settings);
  // The settings stay in p on this path; LoadMidiPlayer releases them when the result is not
  // MIDI_LOADED.
  if (!p.synth) return MIDI_NO_SYNTHESIZER;
  // A soundfont the player named that does not load is said (the synthesizer's own words are silenced).
  const std::vector<std::string> named = SoundFontsNamed(std::getenv("SDL_SOUNDFONTS"));
  for (const std::string& path : p.soundFonts) {
    // The first soundfont that loads ends the search, so the order of the paths is the order of
    // preference. The 1 has FluidSynth reassign the channels' presets from the new soundfont.
    if (p.lib->sfload(p.synth, path.c_str(), 1) != FLUID_FAILED) return MIDI_LOADED;
    if (std::find(named.begin(), named.end(), path) != named.end())
      LogNotice("midi: SDL_SOUNDFONTS names " + path + ", which is no soundfont that loads; passed over");
  }
  LogLine("midi: no General MIDI soundfont found");
  return MIDI_NO_SOUNDFONT;
}

// Starts the endless output voice on the open sound device.
bool StartOutput(Player& p, int rate) {
  p.sequencer = std::make_shared<MidiSequencer>(*p.lib, p.synth, rate);
  // The audio mutex is taken while the player's mutex is held, here as in ReleaseLocked; code that
  // took them the other way round could deadlock.
  std::lock_guard<std::mutex> audioLock(audio::AudioMutex());
  auto output = std::make_unique<SequencerOutput>(p.sequencer, rate);
  p.voice = std::make_shared<audio::SoundVoice>(std::move(output), OUTPUT_BUFFERS, OUTPUT_CHUNK_FRAMES);
  // On false the voice and the sequencer are still in p, and LoadMidiPlayer releases them.
  if (!p.voice->Ok()) return false;
  audio::AddWorkerVoice(p.voice);
  p.voice->Play(false, true, false);
  return true;
}

// The player when it is loaded and its output still runs (closing the sound device stops it).
Player* Loaded() {
  Player& p = P();
  return p.sequencer && p.voice && p.voice->Ok() ? &p : nullptr;
}

// Runs op with the mutex held for the whole call, so the song list and the sequencer cannot be
// replaced meanwhile. An op must not call another function that locks this mutex, since a
// std::mutex cannot be locked twice by one thread.
template <typename Op>
int WithPlayer(Op op) {
  std::lock_guard<std::mutex> lock(P().mutex);
  Player* p = Loaded();
  return p ? op(*p) : MIDI_ERROR_NOT_LOADED;
}

// Part milliseconds are dropped, so 1999 us gives 1, and a value past INT32_MAX is capped instead
// of wrapping to a negative one.
int32_t UsToMs(int64_t us) { return int32_t(std::min<int64_t>(us / 1000, INT32_MAX)); }

// Clears all size bytes and then writes the values from the start, four bytes each, so what
// follows them reads as 0. The caller must have checked that size holds them: five values need 20
// bytes.
void PutInts(void* buffer, std::initializer_list<int32_t> values, int size) {
  std::memset(buffer, 0, size_t(size));
  std::memcpy(buffer, values.begin(), values.size() * 4);
}

}  // namespace

// The new names count from the next load that builds a player; one already running keeps its
// library.
void SetMidiSynthLibraryNames(std::vector<std::string> names) {
  std::lock_guard<std::mutex> lock(P().mutex);
  P().libraryNames = std::move(names);
}

void SetMidiSoundFontPaths(std::vector<std::string> paths) {
  std::lock_guard<std::mutex> lock(P().mutex);
  P().soundFonts = std::move(paths);
}

std::vector<std::string> MidiSoundFontPaths() {
  std::lock_guard<std::mutex> lock(P().mutex);
  return P().soundFonts;
}

int LoadMidiPlayer() {
  std::lock_guard<std::mutex> lock(P().mutex);
  Player& p = P();
  if (Loaded()) return MIDI_LOADED;
  ReleaseLocked(p);  // an output closed with the sound device is started afresh
  // A device that does not open gives rate 0, so missing sound output is reported before the
  // library is looked for.
  const int rate = OpenAudioDevice() ? AudioOutputRate() : 0;
  if (rate <= 0) return MIDI_NO_SOUND_OUTPUT;
  p.lib = midi::LoadSynthLibrary(p.libraryNames);
  if (!p.lib) {
    LogLine("midi: synthesizer library not found");
    return MIDI_NO_SYNTHESIZER;
  }
  int result = CreateSynth(p, rate);
  if (result == MIDI_LOADED && !StartOutput(p, rate)) result = MIDI_NO_SOUND_OUTPUT;
  // A load that fails part of the way gives back what it had built, so the next one starts from
  // nothing. The song list is kept.
  if (result != MIDI_LOADED) ReleaseLocked(p);
  return result;
}

bool IsMidiPlayerLoaded() {
  std::lock_guard<std::mutex> lock(P().mutex);
  return Loaded() != nullptr;
}

void CloseMidiPlayer() {
  std::lock_guard<std::mutex> lock(P().mutex);
  // LoadMidiPlayer sets lib before it builds the other parts, so without lib there is nothing to
  // release. Unlike a reload, closing also drops the songs.
  if (P().lib) ReleaseLocked(P());
  P().list.clear();
}

int MidiOpenDevice(int, int) {
  return WithPlayer([](Player&) { return MIDI_OK; });
}

int MidiAddListFromMemory(const void* image, int length, int, int listNumber) {
  return WithPlayer([&](Player& p) {
    if (!image || length <= 0) return MIDI_ERROR_ARGUMENT;
    auto song = midi::ReadSmf(static_cast<const uint8_t*>(image), size_t(length));
    if (!song) return MIDI_ERROR_DATA;
    // A song already stored under this number is replaced.
    p.list[listNumber] = std::move(song);
    return MIDI_OK;
  });
}

int MidiPlay(int option, int listNumber, int startMs, int, int keyShift) {
  return WithPlayer([&](Player& p) {
    auto it = p.list.find(listNumber);
    if (it == p.list.end()) return MIDI_ERROR_ARGUMENT;
    // A negative start counts as 0. The value is widened before it is multiplied, because from
    // 2,147,484 ms on the microseconds no longer fit in 32 bits. Only the lowest bit of option is
    // passed on, so 3 acts as 1 does.
    p.sequencer->Play(it->second, listNumber, int64_t(std::max(startMs, 0)) * 1000, keyShift, option & 1);
    return MIDI_OK;
  });
}

int MidiStop(int) {
  return WithPlayer([](Player& p) {
    p.sequencer->Stop();
    return MIDI_OK;
  });
}

int MidiPause() {
  return WithPlayer([](Player& p) {
    p.sequencer->Pause();
    return MIDI_OK;
  });
}

int MidiRestart() {
  return WithPlayer([](Player& p) {
    p.sequencer->Resume();
    return MIDI_OK;
  });
}

int MidiSetMasterVolume(int volume) {
  return WithPlayer([&](Player& p) {
    p.sequencer->SetMasterVolume(volume);
    return MIDI_OK;
  });
}

int MidiSetMasterTempo(float factor) {
  return WithPlayer([&](Player& p) {
    p.sequencer->SetTempo(factor);
    return MIDI_OK;
  });
}

int MidiGetPlayerStatus(void* buffer, int size) {
  return WithPlayer([&](Player& p) {
    if (!buffer || size < 20) return MIDI_ERROR_ARGUMENT;
    midi::SequencerStatus s = p.sequencer->Status();
    // The three values take 12 bytes; the rest of the buffer, at least 8 bytes, is set to 0.
    PutInts(buffer, {int32_t(s.state), s.listNumber, UsToMs(s.positionUs)}, size);
    return MIDI_OK;
  });
}

int MidiGetSmfInformation(void* buffer, int size, int listNumber) {
  return WithPlayer([&](Player& p) {
    auto it = p.list.find(listNumber);
    if (!buffer || size < 36 || it == p.list.end()) return MIDI_ERROR_ARGUMENT;
    const midi::MidiSong& song = *it->second;
    // The five values take 20 of at least 36 bytes and the rest is set to 0. The length and the
    // tick count are capped at INT32_MAX.
    PutInts(buffer,
            {song.format, UsToMs(song.lengthUs), int32_t(std::min<int64_t>(song.totalTicks, INT32_MAX)),
             song.division, song.tracks},
            size);
    return MIDI_OK;
  });
}

int MidiDeleteListItem(int listNumber) {
  return WithPlayer([&](Player& p) {
    // The song is stopped before it leaves the list, so a deleted item does not play on. A number
    // that is not in the list gives MIDI_ERROR_ARGUMENT.
    if (p.sequencer->IsPlayingList(listNumber)) p.sequencer->Stop();
    return p.list.erase(listNumber) ? MIDI_OK : MIDI_ERROR_ARGUMENT;
  });
}

int MidiClearList() {
  return WithPlayer([](Player& p) {
    p.sequencer->Stop();
    p.list.clear();
    return MIDI_OK;
  });
}

// The address comes back untyped, so the caller must cast it to the exact signature, such as
// int(float) for GGS4SetMasterTempo; nothing checks this. Names are compared exactly, upper and
// lower case included, and an unknown or null name gives null.
void* FindMidiEntryPoint(const char* name) {
  static const std::pair<const char*, void*> kEntries[] = {
      {"GGS4OpenDevice", reinterpret_cast<void*>(&MidiOpenDevice)},
      {"GGS4Play", reinterpret_cast<void*>(&MidiPlay)},
      {"GGS4Stop", reinterpret_cast<void*>(&MidiStop)},
      {"GGS4Pause", reinterpret_cast<void*>(&MidiPause)},
      {"GGS4Restart", reinterpret_cast<void*>(&MidiRestart)},
      {"GGS4SetMasterTempo", reinterpret_cast<void*>(&MidiSetMasterTempo)},
      {"GGS4SetMasterVolume", reinterpret_cast<void*>(&MidiSetMasterVolume)},
      {"GGS4GetPlayerStatus", reinterpret_cast<void*>(&MidiGetPlayerStatus)},
      {"GGS4GetSmfInformation", reinterpret_cast<void*>(&MidiGetSmfInformation)},
      {"GGS4AddListFromMemory", reinterpret_cast<void*>(&MidiAddListFromMemory)},
      {"GGS4DeleteListItem", reinterpret_cast<void*>(&MidiDeleteListItem)},
      {"GGS4ClearList", reinterpret_cast<void*>(&MidiClearList)},
  };
  if (!name) return nullptr;
  for (const auto& [entryName, entry] : kEntries) {
    if (std::strcmp(entryName, name) == 0) return entry;
  }
  return nullptr;
}

}  // namespace platform
