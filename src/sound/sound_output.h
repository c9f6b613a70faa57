#pragma once
// The sound handle operations the sound manager uses. By default they are the platform's sound handles;
// tests put a stand-in in their place, so the manager's bookkeeping runs without a sound device.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A sound file's bytes, shared with the sound made from them (never changed once made).
using SoundImage = std::shared_ptr<const std::vector<uint8_t>>;

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Creates a sound from a file image with 3 play buffers: `dataType` 2 keeps it compressed (music), 0
  // decodes it whole (sound effects); `ignoreLoopInfo` leaves the file's own loop points unused. -1 on
  // failure.
  virtual int Load(SoundImage image, int dataType, bool ignoreLoopInfo) = 0;
  virtual int Duplicate(int handle) = 0;  // -1 on failure
  virtual void Play(int handle, bool loop, bool fromTop) = 0;
  virtual void Stop(int handle) = 0;
  virtual bool IsPlaying(int handle) = 0;
  virtual void SetVolume(int handle, int volume) = 0;  // 0..255
  virtual int GetFrequency(int handle) = 0;
  virtual void SetFrequency(int handle, int hz) = 0;  // -1: the sound's own
  virtual void SetLoopStartMs(int handle, int64_t ms) = 0;
  virtual void SetLoopStartSamples(int handle, int64_t samples) = 0;
  virtual void SetLoopEndSamples(int handle, int64_t samples) = 0;
  virtual void SetPositionMs(int handle, int64_t ms) = 0;
  virtual int64_t GetPositionMs(int handle) = 0;  // -1 for an unknown handle
  virtual int64_t GetLengthMs(int handle) = 0;
  virtual void Delete(int handle) = 0;
  virtual void DeleteAll() = 0;
};

// The output in use: the platform's unless a test installed another.
SoundOutput& GetSoundOutput();
// Installs `output` (not owned); null puts the platform's back.
void SetSoundOutput(SoundOutput* output);
