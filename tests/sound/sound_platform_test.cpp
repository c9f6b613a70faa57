// The manager over the platform's real sound handles (a loopback device stands in for the sound card):
// what it sets is what the output holds, and a sound effect that has been heard to its end leaves the queue.

#include <string>
#include <vector>

#include "authoring/sound_writers.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound.h"
#include "sound/sound_manager.h"
#include "sound/sound_output.h"
#include "sound_fixture.h"

namespace sound_test {
namespace {

constexpr int RATE = 44100;

class SoundPlatformTest : public SoundFixture {
 protected:
  SoundPlatformTest() {
    SetSoundOutput(nullptr);
    opened_ = platform::OpenLoopbackAudioDevice(RATE);
    MakeSoundLists(11, 11, 11);
  }
  ~SoundPlatformTest() override {
    gSoundManager = SoundManager();
    platform::CloseAudioDevice();
    SetSoundOutput(&out);
  }
  void WriteImage(const std::string& name, const std::vector<uint8_t>& image) {
    folder.WriteFile("Data/" + name, image);
  }
  bool opened_ = false;
};

TEST_F(SoundPlatformTest, VolumesPitchAndTheEndOfAnEffectReachTheRealOutput) {
  ASSERT_TRUE(opened_) << "no loopback device";
  WriteImage("bgm.ogg", test::EncodeOggVorbis(test::MakeSine(2, RATE, RATE, 440),
                                              {"LOOPSTART=4410", "LOOPLENGTH=22050"}));
  WriteImage("se.wav", test::MakeWav(test::MakeSine(1, RATE, 2205, 880)));
  SetEntry(SOUND_BGM, 0, "bgm.ogg", 100, 200);
  SetEntry(SOUND_SE, 0, "se.wav");

  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  const int bgm = Handle(SOUND_BGM, 0);
  ASSERT_GT(bgm, 0);
  EXPECT_EQ(gSoundManager.loopStartSample[bgm], 4410);
  EXPECT_EQ(gSoundManager.loopEndSample[bgm], 26460);
  EXPECT_EQ(platform::GetSoundFrequency(bgm), 2 * RATE);
  gSoundManager.Update();
  gSoundManager.Update();
  EXPECT_EQ(platform::GetSoundVolume(bgm), 250);
  EXPECT_EQ(platform::IsSoundPlaying(bgm), 1);

  gSoundManager.Play(SOUND_SE, 0, 0, 0, 0);
  gSoundManager.Update();
  const int se = Handle(SOUND_SE, 0);
  ASSERT_GT(se, 0);
  EXPECT_EQ(platform::IsSoundPlaying(se), 1);
  std::vector<float> block(2 * 4410);
  platform::RenderLoopbackAudio(block.data(), 4410);  // 0.1 s: the 50 ms effect has ended
  gSoundManager.Update();
  EXPECT_TRUE(gSoundManager.seQueue.empty());
  EXPECT_EQ(Handle(SOUND_SE, 0), 0) << "the ended effect was released";
  EXPECT_EQ(platform::IsSoundPlaying(se), -1) << "and its handle deleted";
  EXPECT_EQ(platform::IsSoundPlaying(bgm), 1) << "the looping BGM plays on";
}

}  // namespace
}  // namespace sound_test
