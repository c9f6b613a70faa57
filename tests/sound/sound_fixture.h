#pragma once
// The sound manager under test: a recording stand-in for the sound output and the MIDI library, a fresh
// game with the three sound lists in the system database, and sound files in a temporary game folder.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "sound/sound_output.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"

namespace sound_test {

// A sound as the stand-in output holds it.
struct FakeSound {
  int dataType = -1;
  bool ignoreLoopInfo = false;
  std::string image;  // the file's bytes
  int duplicateOf = 0;
  bool playing = false, looping = false, deleted = false;
  int plays = 0, playsFromTop = 0, stops = 0, deletes = 0;
  int volume = 255;
  int frequency = 44100;  // the sound's own, until set
  int64_t loopStartMs = -1, loopStartSamples = -1, loopEndSamples = -1, positionMs = 0, lengthMs = 60000;
};

// Records every sound operation. An image that begins with "BAD" does not decode.
class FakeSoundOutput final : public SoundOutput {
 public:
  int Load(SoundImage image, int dataType, bool ignoreLoopInfo) override;
  int Duplicate(int handle) override;
  void Play(int handle, bool loop, bool fromTop) override;
  void Stop(int handle) override;
  bool IsPlaying(int handle) override;
  void SetVolume(int handle, int volume) override;
  int GetFrequency(int handle) override;
  void SetFrequency(int handle, int hz) override;
  void SetLoopStartMs(int handle, int64_t ms) override;
  void SetLoopStartSamples(int handle, int64_t samples) override;
  void SetLoopEndSamples(int handle, int64_t samples) override;
  void SetPositionMs(int handle, int64_t ms) override;
  int64_t GetPositionMs(int handle) override { return At(handle).deleted ? -1 : At(handle).positionMs; }
  int64_t GetLengthMs(int handle) override { return At(handle).deleted ? -1 : At(handle).lengthMs; }
  void Delete(int handle) override;
  void DeleteAll() override;

  // The sound of a handle (a default one for handles never made, so reads stay safe).
  FakeSound& At(int handle);
  // Handles made so far (loads and duplicates), live or deleted.
  int Made() const { return nextHandle_ - 1; }
  int LiveCount() const;
  // Marks a sound as having played to its end.
  void Finish(int handle) { At(handle).playing = false; }
  int deleteAllCalls = 0;

 private:
  std::map<int, FakeSound> sounds_;
  FakeSound none_;
  int nextHandle_ = 1;
};

// The MIDI library's calls, one text each ("play 1 4 0 0 24", "volume -12", "pause" ...).
std::vector<std::string>& MidiCalls();
// Puts recording stand-ins into every entry point of gMidiLibrary.
void InstallFakeMidiLibrary();

class SoundFixture : public ::testing::Test {
 protected:
  SoundFixture();
  ~SoundFixture() override;

  // Sound lists of `entries` entries each (the last 10 spare), items: name, volume, pitch, item 3.
  void MakeSoundLists(int bgmEntries, int bgsEntries, int seEntries);
  void SetEntry(int kind, int id, const std::string& file, int volume = 0, int pitch = 0, int item3 = 0);
  // Writes Data/<name> into the game folder.
  void WriteSound(const std::string& name, const std::string& bytes = "OggS sound data");
  // Runs the per-frame update `frames` times.
  void Frames(int frames);
  // The handle of an id in gSoundManager, and its stand-in sound.
  int Handle(int kind, int id);
  FakeSound& SoundOf(int kind, int id) { return out.At(Handle(kind, id)); }

  test::FreshGame game;
  test::TempGameFolder folder;
  test::RuntimeErrorCapture errors;
  test::EventLocationStub location;
  FakeSoundOutput out;

 private:
  std::string savedDataFolder_, savedDataPath_, savedZereFolder_;
};

}  // namespace sound_test
