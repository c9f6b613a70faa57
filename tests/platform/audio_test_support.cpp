/*
 * Pulls audio from the loopback device, decodes reference samples, and measures level, pitch and
 * the first difference, taking positions in frames and doubling them to index interleaved stereo.
 */
#include "audio_test_support.h"

#include <cmath>

namespace audio_test {

std::vector<float> Render(int frames) {
  std::vector<float> out(size_t(frames) * 2);
  platform::RenderLoopbackAudio(out.data(), frames);
  return out;
}

std::vector<int16_t> DecodeReference(const std::vector<uint8_t>& image, int* channels) {
  auto shared = std::make_shared<const std::vector<uint8_t>>(image);
  auto decoder = platform::audio::OpenPcmDecoder(shared, nullptr);
  // A failed open gives an empty result and leaves channels as the caller set it.
  if (!decoder) return {};
  platform::audio::PcmFormat format;
  auto pcm = platform::audio::DecodeAll(*decoder, &format);
  *channels = format.channels;
  return pcm ? *pcm : std::vector<int16_t>{};
}

int64_t FirstMismatch(const std::vector<float>& heard, const std::vector<int16_t>& expected,
                      float tolerance) {
  for (size_t i = 0; i < expected.size(); ++i) {
    // Output shorter than expected counts as a mismatch too.
    if (i >= heard.size() || std::fabs(heard[i] - expected[i] / 32768.0f) > tolerance) return int64_t(i / 2);
  }
  return -1;
}

double Rms(const std::vector<float>& samples, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from * 2; i < to * 2 && i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
  // The divisor is at least 1, so an empty range gives 0.
  return std::sqrt(sum / double(std::max<size_t>(1, (to - from) * 2)));
}

int ZeroCrossings(const std::vector<float>& samples, size_t from, size_t to) {
  int count = 0;
  for (size_t i = from + 1; i < to && i * 2 < samples.size(); ++i) {
    if ((samples[(i - 1) * 2] < 0) != (samples[i * 2] < 0)) ++count;
  }
  return count;
}

}  // namespace audio_test
