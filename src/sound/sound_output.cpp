/*
 * Passes the sound handle calls on to the platform library and keeps the pointer that decides
 * which output serves them. GetSoundOutput reads that pointer on each call, so an output installed
 * with SetSoundOutput takes over from the next call on. Handles are numbers of the output that
 * made them, so one obtained before a switch must not be used with the next output.
 */
#include "sound/sound_output.h"

#include <algorithm>

#include "platform/audio/sound.h"
#include "platform/never_destroyed.h"

namespace {

class PlatformSoundOutput final : public SoundOutput {
 public:
  int Load(SoundImage image, int dataType, bool ignoreLoopInfo) override {
    // Neither setting is a parameter of the load: both are platform state, set before every load
    // so that the previous sound's choice does not apply.
    platform::SetSoundCreateDataType(dataType);
    platform::SetSoundIgnoreLoopInfo(ignoreLoopInfo);
    return platform::LoadSoundFromImage(std::move(image), 3);
  }
  int Duplicate(int handle) override { return platform::DuplicateSound(handle); }
  void Play(int handle, bool loop, bool fromTop) override { platform::PlaySound(handle, loop, fromTop); }
  void Stop(int handle) override { platform::StopSound(handle); }
  // Any answer but 1 counts as not playing.
  bool IsPlaying(int handle) override { return platform::IsSoundPlaying(handle) == 1; }
  void SetVolume(int handle, int volume) override {
    // A volume of 300 goes out as 255, one of -20 as 0.
    platform::SetSoundVolume(handle, std::clamp(volume, 0, 255));
  }
  int GetFrequency(int handle) override { return platform::GetSoundFrequency(handle); }
  void SetFrequency(int handle, int hz) override { platform::SetSoundFrequency(handle, hz); }
  void SetLoopStartMs(int handle, int64_t ms) override { platform::SetSoundLoopStartMs(handle, ms); }
  void SetLoopStartSamples(int handle, int64_t samples) override {
    platform::SetSoundLoopStartSamples(handle, samples);
  }
  void SetLoopEndSamples(int handle, int64_t samples) override {
    platform::SetSoundLoopEndSamples(handle, samples);
  }
  void SetPositionMs(int handle, int64_t ms) override { platform::SetSoundPositionMs(handle, ms); }
  int64_t GetPositionMs(int handle) override { return platform::GetSoundPositionMs(handle); }
  int64_t GetLengthMs(int handle) override { return platform::GetSoundLengthMs(handle); }
  void Delete(int handle) override { platform::DeleteSound(handle); }
  void DeleteAll() override { platform::DeleteAllSounds(); }
};

// Never destroyed: the manager's destructor (a static object too) still deletes its sounds at exit.
platform::NeverDestroyed<PlatformSoundOutput> gPlatformOutput;
SoundOutput* const gPlatformSoundOutput = &gPlatformOutput.Get();
SoundOutput* gSoundOutput = gPlatformSoundOutput;

}  // namespace

SoundOutput& GetSoundOutput() { return *gSoundOutput; }
// Only the pointer is kept, so the output has to outlive its use here.
void SetSoundOutput(SoundOutput* output) { gSoundOutput = output ? output : gPlatformSoundOutput; }
