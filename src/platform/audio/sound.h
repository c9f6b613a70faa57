#pragma once
// Sound handles: sounds loaded from file images in memory (Ogg Vorbis, Ogg Opus, RIFF WAV), played through
// the sound output device. Handles are positive ints, -1 on failure, never reused within a run. Positions,
// lengths and loop points in samples count frames at the sound's own rate.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Creation settings for the next loads: streamed sounds keep the file image and decode while they play
// (on the stream worker); decoded sounds are decoded whole at load.
constexpr int SOUND_DATA_DECODED = 0;
constexpr int SOUND_DATA_STREAMED = 2;
void SetSoundCreateDataType(int type);
// With `ignore` set, loop points stored in the file (Ogg LOOPSTART/LOOPLENGTH comments, the WAV sampler
// chunk) are not applied at load.
void SetSoundIgnoreLoopInfo(bool ignore);

// Loads a sound from a file image (copied; the caller may free it). `bufferCount` is the number of queued
// play buffers (at least 2 are used). -1 for an unknown, damaged or truncated image or without a device.
int LoadSoundFromMemory(const void* image, size_t size, int bufferCount);
// The same for an image the caller hands over and never changes afterwards: it is kept, not copied.
int LoadSoundFromImage(std::shared_ptr<const std::vector<uint8_t>> image, int bufferCount);
int DuplicateSound(int handle);  // shares the sound's data; plays independently. -1 on failure

// Status results: 1 success, 0 failure (unknown handle).
int PlaySound(int handle, bool loop,
              bool fromTop);  // once plays to the end of the data, ignoring the loop end
int StopSound(int handle);
int IsSoundPlaying(int handle);  // 1 playing, 0 not, -1 unknown handle

// Volume 0..255 on a power curve: amplitude = (volume / 255)^2.5, i.e. 50 x log10(volume / 255) dB, so that
// volumes that fade linearly sound even; 0 is silent.
int SetSoundVolume(int handle, int volume);
int GetSoundVolume(int handle);     // -1 unknown handle
int GetSoundFrequency(int handle);  // playback frequency in Hz (the sound's own until changed); -1 unknown
int SetSoundFrequency(int handle, int hz);  // -1 (or 0 and below) restores the sound's own frequency

int SetSoundLoopStartMs(int handle, int64_t ms);
int SetSoundLoopStartSamples(int handle, int64_t samples);
int SetSoundLoopEndSamples(int handle, int64_t samples);  // 0 or below: loop at the end of the data

int SetSoundPositionMs(int handle, int64_t ms);
int SetSoundPositionSamples(int handle, int64_t samples);
int64_t GetSoundPositionMs(int handle);  // -1 unknown handle
int64_t GetSoundPositionSamples(int handle);
int64_t GetSoundLengthMs(int handle);
int64_t GetSoundLengthSamples(int handle);

int DeleteSound(int handle);
int DeleteAllSounds();
int GetSoundHandleCount();

}  // namespace platform
