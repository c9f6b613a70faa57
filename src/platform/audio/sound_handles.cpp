/*
 * Maps integer handles to sounds and carries out the calls made on them. A load opens the image,
 * and decodes it if it is not streamed, without the lock; it then takes AudioMutex to build a
 * voice, hand it to the stream worker and enter it in the table. Calls on a loaded sound look it
 * up under the same lock and pass the work to its voice, with milliseconds and volumes converted
 * here first. Duplicates share one SoundData but have their own voice, frequency and volume.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/audio/internal/audio_engine.h"
#include "platform/audio/sound.h"
#include "platform/audio/sound_voice.h"
#include "platform/never_destroyed.h"

namespace platform {
namespace {

using audio::AudioMutex;
using audio::SoundVoice;

constexpr int CHUNK_FRAMES = 4096;

// What duplicates of one sound share: the file image (streamed) or the decoded samples.
struct SoundData {
  // Dropped after decoding, so a decoded sound does not keep its file as well.
  audio::FileImage image;
  // Null marks a streamed sound.
  audio::PcmBuffer pcm;
  audio::PcmFormat format;
};

struct Sound {
  std::shared_ptr<const SoundData> data;
  std::shared_ptr<SoundVoice> voice;
  // -1 while the sound plays at its own rate.
  int frequency = -1;
  int volume = 255;
};

struct SoundTable {
  std::map<int, Sound> sounds;
  int nextHandle = 1;
  int dataType = SOUND_DATA_DECODED;
  bool ignoreLoopInfo = false;
};

// Never destroyed: the device's exit handler deletes the sounds, and it may run after static objects made
// later than its registration are gone.
SoundTable& T() {
  static NeverDestroyed<SoundTable> table;
  return table.Get();
}

// Call with AudioMutex held, and use the result only while it is held. A sound whose voice is no
// longer Ok counts as unknown here, though it stays in the table until deleted.
Sound* Find(int handle) {
  auto it = T().sounds.find(handle);
  return it == T().sounds.end() || !it->second.voice->Ok() ? nullptr : &it->second;
}

bool Streamed(const SoundData& data) { return data.pcm == nullptr; }

std::unique_ptr<audio::PcmSource> OpenSource(const SoundData& data) {
  if (!Streamed(data)) return audio::MakeMemoryPcmSource(data.pcm, data.format);
  // Only duplicates of streamed sounds get here. They need no loop info, as DuplicateSound copies
  // the points from the original's voice. kNone also rules out the deferred Vorbis source, so the
  // decoder opens at once, under the lock.
  return audio::OpenPcmDecoder(data.image, nullptr, audio::OggCheck::kNone);  // checked at load
}

// `source` reads the data; null opens a new one.
int AddSound(std::shared_ptr<const SoundData> data, int bufferCount,
             std::unique_ptr<audio::PcmSource> source = nullptr) {
  if (!source) source = OpenSource(*data);
  if (!source) return -1;
  auto voice = std::make_shared<SoundVoice>(std::move(source), bufferCount, CHUNK_FRAMES, Streamed(*data));
  if (!voice->Ok()) return -1;
  // The worker and the table learn of the voice only once it is Ok, so a failed sound leaves
  // nothing to undo.
  audio::AddWorkerVoice(voice);
  int handle = T().nextHandle++;
  T().sounds[handle] = Sound{std::move(data), std::move(voice)};
  return handle;
}

// The voice is shared, so erasing the entry need not destroy it; Release is therefore called
// explicitly, after the worker has been told to drop it.
void RemoveSound(std::map<int, Sound>::iterator it) {
  audio::RemoveWorkerVoice(it->second.voice.get());
  it->second.voice->Release();
  T().sounds.erase(it);
}

// Runs `op` on the handle's sound with the lock held; `fail` when the handle is unknown.
template <typename R, typename Op>
R WithSound(int handle, R fail, Op op) {
  // Held until `op` returns: std::mutex is not recursive, so `op` must not call anything that
  // takes AudioMutex.
  std::lock_guard<std::mutex> lock(AudioMutex());
  Sound* sound = Find(handle);
  return sound ? op(*sound) : fail;
}

// Volume 128 gives (128 / 255)^2.5, a gain of about 0.18 or -15 dB.
float VolumeToGain(int volume) { return float(std::pow(volume / 255.0, 2.5)); }

// Negative times are 0; times beyond about 30 years are cut there so that the product cannot overflow.
int64_t MsToFrames(int64_t ms, int rate) {
  // Rounds down: 1500 ms at 44100 Hz is frame 66150, 1 ms is frame 44.
  return std::clamp<int64_t>(ms, 0, int64_t(1) << 40) * rate / 1000;
}

}  // namespace

void SetSoundCreateDataType(int type) {
  std::lock_guard<std::mutex> lock(AudioMutex());
  T().dataType = type == SOUND_DATA_STREAMED ? SOUND_DATA_STREAMED : SOUND_DATA_DECODED;
}

void SetSoundIgnoreLoopInfo(bool ignore) {
  std::lock_guard<std::mutex> lock(AudioMutex());
  T().ignoreLoopInfo = ignore;
}

int LoadSoundFromMemory(const void* image, size_t size, int bufferCount) {
  if (!image || size == 0) return -1;
  return LoadSoundFromImage(
      std::make_shared<const std::vector<uint8_t>>(static_cast<const uint8_t*>(image),
                                                   static_cast<const uint8_t*>(image) + size),
      bufferCount);
}

int LoadSoundFromImage(std::shared_ptr<const std::vector<uint8_t>> image, int bufferCount) {
  if (!image || image->empty()) return -1;
  auto data = std::make_shared<SoundData>();
  data->image = std::move(image);
  bool streamed;
  bool ignoreLoop;
  {
    std::lock_guard<std::mutex> lock(AudioMutex());
    // Asked first so that nothing is decoded without a device. The settings are copied in the same
    // short lock, so a change made during the decoding does not affect this load.
    if (!audio::EnsureAudioDeviceLocked()) return -1;
    streamed = T().dataType == SOUND_DATA_STREAMED;
    ignoreLoop = T().ignoreLoopInfo;
  }
  // A streamed sound is not read through at load: a damaged page is skipped where it plays. One decoded
  // whole is refused for it, which the decoding pass costs little more to find.
  audio::FileLoopInfo loop;
  std::unique_ptr<audio::PcmSource> decoder = audio::OpenPcmDecoder(
      data->image, &loop, streamed ? audio::OggCheck::kStructure : audio::OggCheck::kChecksums);
  if (!decoder) return -1;
  data->format = decoder->Format();
  if (!streamed) {
    // Also sets format.frames to the count really decoded, which the memory source relies on to
    // stay within the samples.
    data->pcm = audio::DecodeAll(*decoder, &data->format);  // decoded outside the lock
    if (!data->pcm) return -1;
    data->image.reset();
  }
  std::lock_guard<std::mutex> lock(AudioMutex());
  // Asked again because the lock was free during the decoding.
  if (!audio::EnsureAudioDeviceLocked()) return -1;
  // A streamed sound plays through the decoder opened here; a decoded one through its samples.
  int handle = AddSound(data, bufferCount, streamed ? std::move(decoder) : nullptr);
  if (handle > 0 && !ignoreLoop) {
    SoundVoice& voice = *T().sounds[handle].voice;
    if (loop.start > 0) voice.SetLoopStart(loop.start);
    // The file stores a length, the voice takes an end: start 1000 and length 5000 end at 6000. A
    // missing start is -1 and counts as 0.
    if (loop.length > 0) voice.SetLoopEnd(std::max<int64_t>(loop.start, 0) + loop.length);
  }
  return handle;
}

int DuplicateSound(int handle) {
  std::lock_guard<std::mutex> lock(AudioMutex());
  Sound* original = Find(handle);
  if (!original) return -1;
  Sound copy = *original;
  // Only the data is shared. The new voice gets the original's settings below, but not its
  // position or whether it is playing.
  int duplicate = AddSound(copy.data, 1);
  if (duplicate < 0) return -1;
  Sound& sound = T().sounds[duplicate];
  sound.frequency = copy.frequency;
  sound.volume = copy.volume;
  sound.voice->SetLoopStart(copy.voice->LoopStart());
  sound.voice->SetLoopEnd(copy.voice->LoopEnd());
  sound.voice->SetGain(VolumeToGain(copy.volume));
  if (copy.frequency > 0) sound.voice->SetPitch(float(copy.frequency) / copy.data->format.sampleRate);
  return duplicate;
}

int PlaySound(int handle, bool loop, bool fromTop) {
  return WithSound(handle, 0, [&](Sound& s) {
    s.voice->Play(loop, fromTop, !Streamed(*s.data));
    return 1;
  });
}

int StopSound(int handle) {
  return WithSound(handle, 0, [](Sound& s) {
    s.voice->Stop();
    return 1;
  });
}

int IsSoundPlaying(int handle) {
  return WithSound(handle, -1, [](Sound& s) { return s.voice->IsPlaying() ? 1 : 0; });
}

int SetSoundVolume(int handle, int volume) {
  return WithSound(handle, 0, [&](Sound& s) {
    // The clamped value is what GetSoundVolume returns: 300 is stored as 255.
    s.volume = std::clamp(volume, 0, 255);
    s.voice->SetGain(VolumeToGain(s.volume));
    return 1;
  });
}

int GetSoundVolume(int handle) {
  return WithSound(handle, -1, [](Sound& s) { return s.volume; });
}

int GetSoundFrequency(int handle) {
  return WithSound(handle, -1,
                   [](Sound& s) { return s.frequency > 0 ? s.frequency : s.data->format.sampleRate; });
}

int SetSoundFrequency(int handle, int hz) {
  return WithSound(handle, 0, [&](Sound& s) {
    s.frequency = hz > 0 ? hz : -1;
    // Pitch is the ratio to the sound's own rate: 22050 Hz on a 44100 Hz sound gives 0.5.
    s.voice->SetPitch(hz > 0 ? float(hz) / s.data->format.sampleRate : 1.0f);
    return 1;
  });
}

int SetSoundLoopStartMs(int handle, int64_t ms) {
  return WithSound(handle, 0, [&](Sound& s) {
    s.voice->SetLoopStart(MsToFrames(ms, s.data->format.sampleRate));
    return 1;
  });
}

int SetSoundLoopStartSamples(int handle, int64_t samples) {
  return WithSound(handle, 0, [&](Sound& s) {
    s.voice->SetLoopStart(std::max<int64_t>(samples, 0));
    return 1;
  });
}

int SetSoundLoopEndSamples(int handle, int64_t samples) {
  return WithSound(handle, 0, [&](Sound& s) {
    // Zero and all negative values become -1, the voice's mark for no loop end.
    s.voice->SetLoopEnd(samples > 0 ? samples : -1);
    return 1;
  });
}

int SetSoundPositionMs(int handle, int64_t ms) {
  return WithSound(handle, 0, [&](Sound& s) {
    s.voice->SetPosition(MsToFrames(ms, s.data->format.sampleRate), !Streamed(*s.data));
    return 1;
  });
}

int SetSoundPositionSamples(int handle, int64_t samples) {
  return WithSound(handle, 0, [&](Sound& s) {
    // Passed on as given, while the millisecond form turns negative times into 0.
    s.voice->SetPosition(samples, !Streamed(*s.data));
    return 1;
  });
}

int64_t GetSoundPositionSamples(int handle) {
  return WithSound(handle, int64_t(-1), [](Sound& s) { return s.voice->Position(); });
}

int64_t GetSoundPositionMs(int handle) {
  // Rounds down a second time, so a position set in milliseconds can read back lower: 1 ms at
  // 44100 Hz becomes frame 44, which reads as 0 ms.
  return WithSound(handle, int64_t(-1),
                   [](Sound& s) { return s.voice->Position() * 1000 / s.data->format.sampleRate; });
}

int64_t GetSoundLengthSamples(int handle) {
  return WithSound(handle, int64_t(-1), [](Sound& s) { return s.voice->Format().frames; });
}

int64_t GetSoundLengthMs(int handle) {
  // The product cannot overflow, since OpenPcmDecoder refuses sounds of more than 2^40 frames.
  return WithSound(handle, int64_t(-1),
                   [](Sound& s) { return s.voice->Format().frames * 1000 / s.data->format.sampleRate; });
}

int DeleteSound(int handle) {
  std::lock_guard<std::mutex> lock(AudioMutex());
  // Searches the table directly, because Find would hide a sound whose voice has failed and it
  // could not be deleted.
  auto it = T().sounds.find(handle);
  if (it == T().sounds.end()) return 0;
  RemoveSound(it);
  return 1;
}

int DeleteAllSounds() {
  // One lock spans the whole loop, so no load can add a sound halfway through.
  std::lock_guard<std::mutex> lock(AudioMutex());
  while (!T().sounds.empty()) RemoveSound(T().sounds.begin());
  return 1;
}

int GetSoundHandleCount() {
  std::lock_guard<std::mutex> lock(AudioMutex());
  // Includes sounds whose voice has failed, which the calls by handle treat as unknown.
  return int(T().sounds.size());
}

}  // namespace platform
