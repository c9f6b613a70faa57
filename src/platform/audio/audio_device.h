#pragma once
// The sound output device. Sounds open the default device on first use; tests and benchmarks open a
// loopback device instead, which mixes only when asked and hands the mixed samples back.

#include <string>

namespace platform {

// Start-up, before the game's data is read: starts the sound library, which reads its configuration files
// then, once a run, so that a file the game writes later is never read. Its last one, "alsoft.conf" beside
// the executable, can send the output to any file; when the executable lies in `gameFolder` (or a folder
// inside it), that file is the game's to write, so the library is never started: no sound device opens
// for the run, which one line on standard error says.
void StartSoundLibrary(const std::string& gameFolder);

bool OpenAudioDevice();                        // the system's default output; true when already open
bool OpenLoopbackAudioDevice(int sampleRate);  // stereo float output rendered by RenderLoopbackAudio
bool IsAudioDeviceOpen();
int AudioOutputRate();  // frames per second of the open device, 0 when closed

// Mixes `frames` frames of interleaved stereo float into `out` (loopback device only; silence otherwise).
// The stream worker catches up before each block, so what is heard does not depend on thread timing.
void RenderLoopbackAudio(float* out, int frames);

// Deletes every sound and the device; the next sound load opens the default device again.
void CloseAudioDevice();

}  // namespace platform
