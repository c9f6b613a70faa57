#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "authoring/movie_writer.h"
#include "authoring/ogg_pages.h"
#include "authoring/sound_writers.h"
#include "platform/movie/theora_clip.h"

namespace {

using platform::movie::TheoraClip;

std::unique_ptr<TheoraClip> Open(const std::vector<uint8_t>& bytes) {
  return TheoraClip::Open(std::make_shared<const std::vector<uint8_t>>(bytes));
}

// The colour in the middle of the picture is the frame's colour (within the codec's loss).
void ExpectFrameColour(const std::vector<uint8_t>& rgba, int width, int height, int frame) {
  auto want = test::MovieFrameColour(frame);
  const uint8_t* p = &rgba[(size_t(height / 2) * width + width / 2) * 4];
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], want[c], 12) << "frame " << frame << " channel " << c;
  EXPECT_EQ(p[3], 255);
}

TEST(MovieClipTest, DecodesEveryFrameInOrderAndAfterGoingBack) {
  test::MovieClipSpec spec;
  spec.width = 40;
  spec.height = 24;
  spec.fpsNumerator = 25;
  spec.frames = 10;
  auto clip = Open(test::EncodeTheoraClip(spec));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Info().width, 40);
  EXPECT_EQ(clip->Info().height, 24);
  EXPECT_EQ(clip->Info().frameCount, 10);
  EXPECT_EQ(clip->Info().frameTimeUs, 40000);
  EXPECT_FALSE(clip->Sound()) << "no sound track was written";
  std::vector<uint8_t> rgba;
  for (int frame : {0, 1, 2, 5, 9, 3, 0, 7}) {
    ASSERT_TRUE(clip->DecodeTo(frame, &rgba)) << frame;
    EXPECT_EQ(clip->DecodedFrame(), frame);
    ASSERT_EQ(rgba.size(), 40u * 24 * 4);
    ExpectFrameColour(rgba, 40, 24, frame);
  }
  EXPECT_FALSE(clip->DecodeTo(10, &rgba));
  EXPECT_FALSE(clip->DecodeTo(-1, &rgba));
}

// The frame time comes from the frame rate; a rate far below one frame an hour is held at an hour a frame,
// so that a movie's length in microseconds cannot overflow.
TEST(MovieClipTest, FrameTimeFollowsTheFrameRateUpToAnHour) {
  const struct {
    uint32_t numerator, denominator;
    int64_t frameTimeUs;
  } cases[] = {{30000, 1001, 33366},
               {1, 10, 10'000'000},
               {1, 100'000, int64_t(3600) * 1000000},
               {1, 0xFFFFFFFF, int64_t(3600) * 1000000}};
  test::MovieClipSpec spec;
  spec.frames = 2;
  const std::vector<uint8_t> written = test::EncodeTheoraClip(spec);
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = written;
    ASSERT_TRUE(test::SetTheoraFrameRate(&bytes, c.numerator, c.denominator));
    auto clip = Open(bytes);
    ASSERT_TRUE(clip) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(clip->Info().frameTimeUs, c.frameTimeUs) << c.numerator << "/" << c.denominator;
  }
}

TEST(MovieClipTest, SoundTrackIsDecodedWhole) {
  test::MovieClipSpec spec;
  spec.sound = true;
  spec.frames = 10;  // 1 s at 10 frames a second
  auto clip = Open(test::EncodeTheoraClip(spec));
  ASSERT_TRUE(clip);
  ASSERT_TRUE(clip->Sound());
  EXPECT_EQ(clip->SoundFormat().channels, 1);
  EXPECT_EQ(clip->SoundFormat().sampleRate, 44100);
  EXPECT_NEAR(double(clip->SoundFormat().frames), 44100, 1100);
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(clip->DecodeTo(4, &rgba));
  ExpectFrameColour(rgba, spec.width, spec.height, 4);
}

TEST(MovieClipTest, OtherFilesAndDamagedMoviesAreRefusedOrDecodeSafely) {
  test::MovieClipSpec spec;
  spec.sound = true;
  std::vector<uint8_t> good = test::EncodeTheoraClip(spec);
  const std::string notMovie = "RIFF....AVI LIST";
  EXPECT_FALSE(Open({notMovie.begin(), notMovie.end()}));
  EXPECT_FALSE(Open({}));
  std::vector<uint8_t> rgba;
  for (size_t cut : {size_t(10), size_t(60), good.size() / 4, good.size() / 2, good.size() - 10}) {
    if (auto clip = Open(std::vector<uint8_t>(good.begin(), good.begin() + cut))) {
      for (int f = 0; f < clip->Info().frameCount; ++f) clip->DecodeTo(f, &rgba);
    }
  }
  for (size_t i = 0; i < good.size(); i += good.size() / 60 + 1) {
    std::vector<uint8_t> damaged = good;
    damaged[i] ^= 0x41;
    if (auto clip = Open(damaged)) {
      EXPECT_LE(clip->Info().width, 4096);
      for (int f = 0; f < clip->Info().frameCount; ++f) clip->DecodeTo(f, &rgba);
    }
  }
}

// The coded frame size is checked before a decoder is made for it, whose frames take that size: a frame
// larger than the largest picture with its offset (4096 + 255, in whole blocks of 16) is refused as a
// missing file is, whatever picture it holds.
TEST(MovieClipTest, AFrameTooLargeForAnyPictureIsRefusedBeforeTheDecoderIsMade) {
  const struct {
    const char* what;
    uint16_t widthBlocks, heightBlocks;
    bool opens;
  } cases[] = {
      {"384 x 651280, 1.2 GB of frames for a 40 x 24 picture", 24, 40705, false},
      {"the widest frame the header can give", 65535, 2, false},
      {"4352 wide, the largest allowed", 272, 2, true},
      {"4368 wide, one block more", 273, 2, false},
      {"4352 high, the largest allowed", 3, 272, true},
      {"4368 high, one block more", 3, 273, false},
  };
  test::MovieClipSpec spec;  // 40 x 24 in a frame of 3 x 2 blocks
  spec.frames = 2;
  const std::vector<uint8_t> written = test::EncodeTheoraClip(spec);
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = written;
    ASSERT_TRUE(test::SetTheoraFrameBlocks(&bytes, c.widthBlocks, c.heightBlocks)) << c.what;
    auto clip = Open(bytes);
    EXPECT_EQ(clip != nullptr, c.opens) << c.what;
    if (clip) {
      EXPECT_EQ(clip->Info().width, 40) << c.what;
    }
  }
}

// A first frame the decoder cannot read leaves it without a picture: no frame is given out instead of one
// read from empty planes.
TEST(MovieClipTest, UnreadableFirstFrameGivesNoPicture) {
  test::MovieClipSpec spec;
  spec.width = 16;
  spec.height = 16;
  spec.frames = 3;
  std::vector<uint8_t> bytes = test::EncodeTheoraClip(spec);
  const size_t first = test::OggPacketOffset(bytes, "\x80theora", 7, 3);  // after the three headers
  ASSERT_GT(first, 0u) << "the written clip has no first frame packet";
  for (size_t i = 1; i < 12; ++i) bytes[first + i] = 0xFF;
  test::SetOggChecksums(&bytes);
  auto clip = Open(bytes);
  ASSERT_TRUE(clip) << "the headers are intact";
  std::vector<uint8_t> rgba;
  EXPECT_FALSE(clip->DecodeTo(0, &rgba)) << "frame 0 was converted from a decoder without a picture";
}

// A sound track whose setup header cannot set up a decoder is left out; the picture still plays.
TEST(MovieClipTest, SoundTrackWithABrokenCodebookIsLeftOut) {
  test::MovieClipSpec spec;
  spec.frames = 4;
  spec.sound = true;
  std::vector<uint8_t> bytes = test::EncodeTheoraClip(spec);
  ASSERT_TRUE(test::ChangeFirstVorbisCodewordLength(&bytes, -1))
      << "the written setup header has another layout";
  auto clip = Open(bytes);
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->Sound()) << "a sound track was decoded through a decoder that did not set up";
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(clip->DecodeTo(3, &rgba));
  ExpectFrameColour(rgba, spec.width, spec.height, 3);
}

}  // namespace
