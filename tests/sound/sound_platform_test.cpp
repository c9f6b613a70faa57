// The manager over the platform's real sound handles (a loopback device stands in for the sound card):
// what it sets is what the output holds, and a sound effect that has been heard to its end leaves the queue.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "authoring/ogg_pages.h"
#include "authoring/sound_writers.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/pcm_source.h"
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

// Loop tags after a comment of 1200 bytes lie past the first 1000 bytes, where neither the manager nor the
// output reads them: the music loops over the whole file, whatever the loop start the play sets.
TEST_F(SoundPlatformTest, LoopTagsPastTheFirstThousandBytesLeaveTheWholeFileLooping) {
  ASSERT_TRUE(opened_) << "no loopback device";
  constexpr int FRAMES = 4 * 4410;
  WriteImage("late.ogg",
             test::EncodeOggVorbis(test::MakeSweep(2, RATE, FRAMES),
                                   {"TITLE=" + std::string(1200, 'x'), "LOOPSTART=4410", "LOOPLENGTH=4410"}));
  for (int kind : {SOUND_BGM, SOUND_BGS}) {
    SCOPED_TRACE(kind == SOUND_BGM ? "BGM" : "BGS");
    SetEntry(kind, 0, "late.ogg");
    gSoundManager.Play(kind, 0, 0, 0, 0);
    const int handle = Handle(kind, 0);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(gSoundManager.loopStartSample.count(handle), 0u);
    EXPECT_EQ(gSoundManager.loopEndSample.count(handle), 0u);
    // 3 x 4410 frames: past sample 8820, where the tags' loop would have jumped back.
    std::vector<float> block(2 * 3 * 4410);
    platform::RenderLoopbackAudio(block.data(), 3 * 4410);
    EXPECT_NEAR(double(platform::GetSoundPositionSamples(handle)), 3 * 4410, 1100)
        << "the sound plays on through sample 8820";
    gSoundManager.Play(kind, -1, 0, 0, 0);
  }
}

// The layout of a Vorbis comment list: its count, then each comment's length and text (32-bit little-endian
// numbers).
std::vector<uint8_t> CommentList(const std::vector<std::string>& comments) {
  std::vector<uint8_t> bytes;
  auto u32 = [&](size_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
  };
  u32(comments.size());
  for (const std::string& c : comments) {
    u32(c.size());
    bytes.insert(bytes.end(), c.begin(), c.end());
  }
  return bytes;
}

// Where the comment list of the image's Vorbis comment header begins ("\x03vorbis", the vendor's length and
// text, then the list).
size_t CommentListOffset(const std::vector<uint8_t>& image) {
  const size_t header = test::OggPacketOffset(image, "\x01vorbis", 7, 1);
  size_t vendor = 0;
  for (int i = 3; i >= 0; --i) vendor = vendor << 8 | image[header + 7 + size_t(i)];
  return header + 11 + vendor;
}

// A file whose comment list is laid out here by hand, so that "LOOPSTART=4410" begins at byte `at` with
// "LOOPLENGTH=4410" just before it: the writer makes a file with one comment of the list's size, whose
// bytes are then replaced. The list begins after the page's lacing values, whose number follows the
// comment's size: the size is fitted until the list stays where it was measured.
std::vector<uint8_t> OggWithLoopStartAt(size_t at) {
  const test::PcmClip clip = test::MakeSweep(1, RATE, 4410);
  // The list: count, "PAD=..." of `pad` bytes, then the two tags, each after its length: "LOOPSTART" begins
  // 4 + 4 + pad + 4 + 15 + 4 bytes into it. The one comment standing in for it is 8 bytes shorter.
  std::vector<uint8_t> image = test::EncodeOggVorbis(clip, {"c"});
  size_t list = 0;
  for (int tries = 0; tries < 8 && list != CommentListOffset(image); ++tries) {
    list = CommentListOffset(image);
    image = test::EncodeOggVorbis(clip, {std::string(at - list - 31 + 45 - 8, 'c')});
  }
  const size_t pad = at - list - 31;
  const std::vector<uint8_t> laid =
      CommentList({"PAD=" + std::string(pad - 4, 'x'), "LOOPLENGTH=4410", "LOOPSTART=4410"});
  std::copy(laid.begin(), laid.end(), image.begin() + std::ptrdiff_t(list));
  test::SetOggChecksums(&image);
  return image;
}

// The manager and the output read a file's loop tags alike: a tag counts when it begins within the first
// 1000 bytes (byte 999 is the last), so the loop points that the play sets and those of the file agree.
TEST_F(SoundPlatformTest, TheManagerAndTheOutputReadTheSameLoopTags) {
  const struct {
    size_t at;
    int64_t start, length;       // as the output reads them, -1 for none
    int64_t loopStart, loopEnd;  // as the manager keeps them, -1 for none
  } cases[] = {{999, 4410, 4410, 4410, 8820}, {1000, -1, 4410, -1, 4410}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    const std::vector<uint8_t> image = OggWithLoopStartAt(c.at);
    ASSERT_EQ(std::string(image.begin() + std::ptrdiff_t(c.at), image.begin() + std::ptrdiff_t(c.at) + 14),
              "LOOPSTART=4410");
    const auto shared = std::make_shared<const std::vector<uint8_t>>(image);
    for (auto check : {platform::audio::OggCheck::kStructure, platform::audio::OggCheck::kChecksums}) {
      platform::audio::FileLoopInfo loop;
      ASSERT_NE(platform::audio::OpenPcmDecoder(shared, &loop, check), nullptr);
      EXPECT_EQ(loop.start, c.start);
      EXPECT_EQ(loop.length, c.length);
    }
    SoundManager& m = gSoundManager;
    m.loopStartSample.clear(), m.loopEndSample.clear();
    m.ReadLoopTags(7, image);
    EXPECT_EQ(m.loopStartSample.count(7) ? m.loopStartSample[7] : -1, c.loopStart);
    EXPECT_EQ(m.loopEndSample.count(7) ? m.loopEndSample[7] : -1, c.loopEnd);
  }
}

}  // namespace
}  // namespace sound_test
