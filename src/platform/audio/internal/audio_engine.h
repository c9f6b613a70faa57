#pragma once
// Internal to the sound layer: the lock over every OpenAL call and voice, and the stream worker thread that
// keeps the playing voices' queues filled (decoding happens there, never on the caller's thread).

#include <memory>
#include <mutex>

namespace platform::audio {

class SoundVoice;

std::mutex& AudioMutex();

// No device opens for the rest of the run, and the sound library is not started by this layer.
void RefuseAudioDevices();
// Starts the sound library, which reads its configuration then, without opening an output.
void ReadSoundLibraryConfiguration();

// Opens the default device when none is open (false once refused). Call with AudioMutex held.
bool EnsureAudioDeviceLocked();

// Voices that the worker services. Call with AudioMutex held.
void AddWorkerVoice(std::shared_ptr<SoundVoice> voice);
void RemoveWorkerVoice(const SoundVoice* voice);

void WakeStreamWorker();  // a voice needs data now
// Waits until the worker has made a full pass over every voice after this call. Call without the lock.
void SyncStreamWorker();

}  // namespace platform::audio
