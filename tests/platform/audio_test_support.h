#pragma once
// Shared by the sound tests: a loopback output device opened per test and helpers that compare what is
// heard with the samples that should be heard.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "authoring/sound_writers.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/pcm_source.h"

namespace audio_test {

constexpr int RATE = 44100;

class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::OpenLoopbackAudioDevice(RATE)) << "no loopback device"; }
  void TearDown() override { platform::CloseAudioDevice(); }
};

// Interleaved stereo float of `frames` frames.
std::vector<float> Render(int frames);

// The samples a file image decodes to (interleaved 16-bit), through the layer's own decoders.
std::vector<int16_t> DecodeReference(const std::vector<uint8_t>& image, int* channels);

// Index of the first stereo frame where `heard` differs from `expected` (stereo 16-bit scaled to float) by
// more than `tolerance`; -1 when they match over the length of `expected`.
int64_t FirstMismatch(const std::vector<float>& heard, const std::vector<int16_t>& expected, float tolerance);

double Rms(const std::vector<float>& samples, size_t from, size_t to);
int ZeroCrossings(const std::vector<float>& samples, size_t from, size_t to);  // left channel

}  // namespace audio_test
