#include "platform/audio/audio_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "platform/audio/sound.h"
#include "support/scoped_env.h"
#include "support/thread_refusal.h"

namespace {

using audio_test::RATE;

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A stream worker the system refuses leaves the game as it is without a device: no device is open, a sound
// loads as none and the output is silence; one line on standard error says it once a run. The next open
// after the refusal starts the device again.
TEST(AudioDeviceTest, ARefusedStreamWorkerLeavesTheGameWithoutADevice) {
  const std::vector<uint8_t> wav = test::MakeWav(test::MakeSine(2, RATE, 4410, 440.0));
  testing::internal::CaptureStderr();
  for (const test::RefusalRow& row : test::kRefusalRows) {
    SCOPED_TRACE(row.what);
    {
      test::ThreadStartRefusal refusal(row.allowed);
      for (int open = 0; open < row.allowed; ++open) {  // the allowed starts go to earlier opens
        ASSERT_TRUE(platform::OpenLoopbackAudioDevice(RATE));
        platform::CloseAudioDevice();
      }
      EXPECT_FALSE(platform::OpenLoopbackAudioDevice(RATE));
      EXPECT_EQ(refusal.Refused(), 1);
      EXPECT_FALSE(platform::OpenAudioDevice()) << "the default device (refused, or none on this machine)";
      EXPECT_FALSE(platform::IsAudioDeviceOpen());
      EXPECT_EQ(platform::AudioOutputRate(), 0);
      EXPECT_EQ(platform::LoadSoundFromMemory(wav.data(), wav.size(), 3), -1);
      std::vector<float> out(512, 1.0f);
      platform::RenderLoopbackAudio(out.data(), 256);
      EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; })) << "not silent";
    }
    ASSERT_TRUE(platform::OpenLoopbackAudioDevice(RATE)) << "the next open after the refusal";
    const int handle = platform::LoadSoundFromMemory(wav.data(), wav.size(), 3);
    EXPECT_GT(handle, 0);
    platform::CloseAudioDevice();
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Occurrences(said, "refused the sound stream thread"), 1) << said;
}

// Opening the sound device changes no environment variable: other threads may read the environment by then
// (the download worker's libcurl). Start-up sets it.
TEST(AudioDeviceTest, OpeningTheDefaultDeviceLeavesTheEnvironmentAlone) {
  test::ScopedEnv logLevel("ALSOFT_LOGLEVEL", nullptr);
  platform::OpenAudioDevice();
  EXPECT_EQ(std::getenv("ALSOFT_LOGLEVEL"), nullptr);
  platform::CloseAudioDevice();
}

}  // namespace
