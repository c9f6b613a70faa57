// Sound decoding speed (times real time) for Ogg Vorbis and Ogg Opus, and the CPU cost of mixing 32 sounds
// at once through the sound layer (loopback device; decoded sounds, or streamed Vorbis decoded on the
// stream worker while they play).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "authoring/sound_writers.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/pcm_source.h"
#include "platform/audio/sound.h"
#include "thread_cpu_time.h"

namespace {

constexpr int SECONDS = 10;

double ThreadCpuSeconds() { return double(ThreadCpuNanoseconds()) * 1e-9; }

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void DecodeBenchmark(benchmark::State& state, const std::vector<uint8_t>& image) {
  auto shared = std::make_shared<const std::vector<uint8_t>>(image);
  std::vector<int16_t> block(4096 * 2);
  double audioSeconds = 0;
  double start = ThreadCpuSeconds();
  for (auto _ : state) {
    auto decoder = platform::audio::OpenPcmDecoder(shared, nullptr);
    if (!decoder) {
      state.SkipWithError("the fixture does not decode");
      return;
    }
    int64_t frames = 0;
    while (int n = decoder->Read(block.data(), 4096)) frames += n;
    audioSeconds += double(frames) / decoder->Format().sampleRate;
  }
  // Seconds of sound decoded per second of the decoding thread's time: the multiple of real time.
  state.counters["x_real_time"] = audioSeconds / (ThreadCpuSeconds() - start);
  state.counters["kbit_per_s"] = double(image.size()) * 8 / 1000 / SECONDS;
}

void BM_DecodeVorbis(benchmark::State& state) {
  static const auto image = test::EncodeOggVorbis(test::MakeMusicLikeClip(2, 44100, SECONDS));
  DecodeBenchmark(state, image);
}
BENCHMARK(BM_DecodeVorbis)->Unit(benchmark::kMillisecond);

void BM_DecodeOpus(benchmark::State& state) {
  static const auto image = test::EncodeOggOpus(test::MakeMusicLikeClip(2, 48000, SECONDS));
  DecodeBenchmark(state, image);
}
BENCHMARK(BM_DecodeOpus)->Unit(benchmark::kMillisecond);

// The caller's cost of loading a streamed sound (10 s of Vorbis): the page check and the decoder's opening;
// the decoding itself happens later on the stream worker.
void BM_LoadStreamedVorbis(benchmark::State& state) {
  static const auto image = test::EncodeOggVorbis(test::MakeMusicLikeClip(2, 44100, SECONDS));
  if (!platform::OpenLoopbackAudioDevice(44100)) {
    state.SkipWithError("no loopback device");
    return;
  }
  platform::SetSoundCreateDataType(platform::SOUND_DATA_STREAMED);
  for (auto _ : state) {
    int h = platform::LoadSoundFromMemory(image.data(), image.size(), 3);
    if (h < 0) {
      state.SkipWithError("the fixture does not load");
      break;
    }
    platform::DeleteSound(h);
  }
  state.counters["bytes"] = double(image.size());
  platform::CloseAudioDevice();
}
BENCHMARK(BM_LoadStreamedVorbis)->Unit(benchmark::kMicrosecond);

// Arg 0: 32 decoded WAV sounds; arg 1: 32 streamed Ogg Vorbis sounds. Each iteration mixes 100 ms.
void BM_Mix32Sounds(benchmark::State& state) {
  constexpr int RATE = 44100;
  constexpr int BLOCK = RATE / 10;
  if (!platform::OpenLoopbackAudioDevice(RATE)) {
    state.SkipWithError("no loopback device");
    return;
  }
  bool streamed = state.range(0) == 1;
  test::PcmClip clip = test::MakeMusicLikeClip(2, RATE, 2);
  std::vector<uint8_t> image = streamed ? test::EncodeOggVorbis(clip) : test::MakeWav(clip);
  platform::SetSoundCreateDataType(streamed ? platform::SOUND_DATA_STREAMED : platform::SOUND_DATA_DECODED);
  for (int i = 0; i < 32; ++i) {
    int h = platform::LoadSoundFromMemory(image.data(), image.size(), 3);
    platform::SetSoundVolume(h, 120 + i * 4);
    platform::SetSoundFrequency(h, RATE - 4000 + i * 250);  // every voice resamples
    platform::PlaySound(h, true, true);
  }
  std::vector<float> out(size_t(BLOCK) * 2);
  double audioSeconds = 0;
  double start = WallSeconds();  // the stream worker's decoding counts: the mixing waits for it
  for (auto _ : state) {
    platform::RenderLoopbackAudio(out.data(), BLOCK);
    benchmark::DoNotOptimize(out.data());
    audioSeconds += double(BLOCK) / RATE;
  }
  double elapsed = WallSeconds() - start;
  state.counters["x_real_time"] = audioSeconds / elapsed;
  // Time spent per time of sound, in percent of one core.
  state.counters["cpu_percent"] = 100 * elapsed / audioSeconds;
  platform::CloseAudioDevice();
}
BENCHMARK(BM_Mix32Sounds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
