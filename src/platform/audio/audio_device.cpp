#include "platform/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "platform/audio/internal/audio_engine.h"
#include "platform/audio/sound.h"
#include "platform/audio/sound_voice.h"
#include "platform/log.h"
#include "platform/never_destroyed.h"
#include "platform/system/foreign_exit.h"
#include "platform/system/thread_start.h"

namespace platform::audio {
namespace {

constexpr int LOOPBACK_BLOCK = 1024;  // frames mixed between two worker passes
constexpr auto WORKER_PERIOD = std::chrono::milliseconds(10);

struct Engine {
  std::mutex mutex;
  bool refused = false;  // the sound library must not start this run
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  int rate = 0;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

  std::vector<std::shared_ptr<SoundVoice>> voices;
  std::thread worker;
  std::condition_variable wake;
  std::condition_variable passDone;
  bool quit = false;
  bool wakeRequested = false;
  uint64_t passes = 0;
  uint64_t syncTarget = 0;
};

// Never destroyed: the device is closed by an exit handler, before OpenAL's own teardown.
Engine& E() {
  static NeverDestroyed<Engine> engine;
  return engine.Get();
}

void CloseAtExit() { platform::CloseAudioDevice(); }

// A voice whose data cannot be decoded for want of memory stops, as one whose data cannot be read does;
// the others play on.
void ServiceVoice(SoundVoice& voice, std::mutex& mutex) {
  try {
    voice.ServiceFromWorker(mutex);
  } catch (const std::bad_alloc&) {
    std::lock_guard<std::mutex> lock(mutex);
    voice.Stop();
  }
}

// The voices to service in this pass; none when their list cannot be copied (the next pass tries again).
void TakeVoices(std::vector<std::shared_ptr<SoundVoice>>& snapshot, const Engine& e) {
  try {
    snapshot = e.voices;
  } catch (const std::bad_alloc&) {
    snapshot.clear();
  }
}

void WorkerMain() {
  Engine& e = E();
  std::vector<std::shared_ptr<SoundVoice>> snapshot;
  std::unique_lock<std::mutex> lock(e.mutex);
  while (!e.quit) {
    TakeVoices(snapshot, e);
    lock.unlock();
    for (auto& voice : snapshot) ServiceVoice(*voice, e.mutex);
    snapshot.clear();
    lock.lock();
    ++e.passes;
    e.passDone.notify_all();
    e.wake.wait_for(lock, WORKER_PERIOD,
                    [&] { return e.quit || e.wakeRequested || e.passes < e.syncTarget; });
    e.wakeRequested = false;
  }
}

// Destroys the context and closes the device; the audio mutex is held and no stream worker runs.
void ReleaseDeviceLocked() {
  Engine& e = E();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(e.context);
  alcCloseDevice(e.device);
  e.context = nullptr;
  e.device = nullptr;
  e.rate = 0;
  e.loopback = false;
}

// The stream worker could not start: without it nothing would be heard, so the device is closed and the
// game runs as it does without one. Said once a run on standard error.
void CloseRefusedContext() {
  ReleaseDeviceLocked();
  static bool told = false;
  if (!told) LogNotice("audio: the system refused the sound stream thread; running without sound");
  told = true;
}

bool StartContext(ALCdevice* device, const ALCint* attributes, bool loopback) {
  Engine& e = E();
  if (!device) return false;
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    LogLine("audio: cannot create an OpenAL context");
    return false;
  }
  e.device = device;
  e.context = context;
  e.loopback = loopback;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &e.rate);
  e.quit = false;
  e.passes = e.syncTarget = 0;
  if (!platform::StartThread(e.worker, WorkerMain)) {
    CloseRefusedContext();
    return false;
  }
  static const bool exitHandler = platform::AddExitHandler(&CloseAtExit);
  (void)exitHandler;
  return true;
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, the ALSA library that OpenAL loads prints lines of its own on standard error; the
// runtime says it in one line where it matters (the MIDI start-up, the log in test play). OpenAL's own
// lines are quieted by the environment set at start-up (platform/system/library_environment.h).
void QuietSoundLibraries() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY);  // the instance OpenAL's ALSA backend will use
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(&IgnoreAlsaError);
}

LPALCLOOPBACKOPENDEVICESOFT LoopbackOpener() {
  return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}

}  // namespace

std::mutex& AudioMutex() { return E().mutex; }

void RefuseAudioDevices() {
  std::lock_guard<std::mutex> lock(E().mutex);
  E().refused = true;
}

// The library reads its configuration files once, when its first device opens; a loopback device opens no
// output, so nothing that configuration names is written.
void ReadSoundLibraryConfiguration() {
  std::lock_guard<std::mutex> lock(E().mutex);
  if (E().refused || E().device) return;
  const auto openDevice = LoopbackOpener();
  ALCdevice* device = openDevice ? openDevice(nullptr) : nullptr;
  if (device) alcCloseDevice(device);
}

bool EnsureAudioDeviceLocked() {
  Engine& e = E();
  if (e.device) return true;
  if (e.refused) return false;
  QuietSoundLibraries();
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    LogLine("audio: no sound output device");
    return false;
  }
  return StartContext(device, nullptr, false);
}

void AddWorkerVoice(std::shared_ptr<SoundVoice> voice) { E().voices.push_back(std::move(voice)); }

void RemoveWorkerVoice(const SoundVoice* voice) {
  auto& voices = E().voices;
  voices.erase(std::remove_if(voices.begin(), voices.end(), [&](auto& v) { return v.get() == voice; }),
               voices.end());
}

void WakeStreamWorker() {
  E().wakeRequested = true;
  E().wake.notify_one();
}

void SyncStreamWorker() {
  Engine& e = E();
  std::unique_lock<std::mutex> lock(e.mutex);
  if (!e.worker.joinable()) return;
  // A pass already under way may have passed some voices before this call: wait for the one after it.
  e.syncTarget = std::max(e.syncTarget, e.passes + 2);
  e.wake.notify_one();
  e.passDone.wait(lock, [&] { return e.quit || e.passes >= e.syncTarget; });
}

}  // namespace platform::audio

namespace platform {

using audio::E;

bool OpenAudioDevice() {
  std::lock_guard<std::mutex> lock(E().mutex);
  return audio::EnsureAudioDeviceLocked();
}

bool OpenLoopbackAudioDevice(int sampleRate) {
  CloseAudioDevice();
  if (std::lock_guard<std::mutex> lock(E().mutex); E().refused) return false;
  auto open = audio::LoopbackOpener();
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !render) return false;
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               0};
  std::lock_guard<std::mutex> lock(E().mutex);
  E().renderSamples = render;
  return audio::StartContext(open(nullptr), attributes, true);
}

bool IsAudioDeviceOpen() {
  std::lock_guard<std::mutex> lock(E().mutex);
  return E().device != nullptr;
}

int AudioOutputRate() {
  std::lock_guard<std::mutex> lock(E().mutex);
  return E().device ? E().rate : 0;
}

void RenderLoopbackAudio(float* out, int frames) {
  audio::Engine& e = E();
  while (frames > 0) {
    int block = std::min(frames, audio::LOOPBACK_BLOCK);
    audio::SyncStreamWorker();
    {
      std::lock_guard<std::mutex> lock(e.mutex);
      if (e.device && e.loopback) {
        e.renderSamples(e.device, out, block);
      } else {
        std::fill(out, out + block * 2, 0.0f);
      }
    }
    out += block * 2;
    frames -= block;
  }
}

void CloseAudioDevice() {
  DeleteAllSounds();
  audio::Engine& e = E();
  std::unique_lock<std::mutex> lock(e.mutex);
  if (!e.device) return;
  e.quit = true;
  e.wake.notify_all();
  lock.unlock();
  if (e.worker.joinable()) e.worker.join();
  lock.lock();
  for (auto& voice : e.voices) voice->Release();
  e.voices.clear();
  audio::ReleaseDeviceLocked();
}

}  // namespace platform
