/*
 * Plays a written twelve-frame clip through the platform's movie images and checks state,
 * position, picture and sound after the calls that change them. In the recording tests time is a
 * counter that the test moves itself, so the expected positions are exact. Pictures are read back
 * from the image's pixels, or from the drawn output in the OpenGL test, and compared with the
 * colour the clip writer gives each frame number. Sound is measured in the samples rendered by the
 * loopback device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "audio_test_support.h"
#include "authoring/movie_writer.h"
#include "graphics_gl_fixture.h"
#include "platform/clock.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "platform/movie/movie.h"

namespace {

// Microseconds. It is a global because the clock source takes plain functions, which have no
// fixture to read it from.
int64_t gNowUs = 0;
int64_t FakeNow() { return gNowUs; }
// A sleep moves the time on at once, so code waiting on this clock ends without a real delay.
void FakeSleep(int64_t us) { gNowUs += us; }

// Movies play on the recording graphics backend (pixels in memory) against a fake clock and the loopback
// sound device.
class MovieImageTest : public audio_test::LoopbackTest {
 protected:
  // The time is set anew for each test, and the fake clock is in place before a test loads its
  // movie.
  void SetUp() override {
    LoopbackTest::SetUp();
    platform::UseRecordingGraphics();
    gNowUs = 1'000'000;
    platform::SetClockSource({&FakeNow, &FakeSleep});
  }
  // The movies go first, while the clock, graphics backend and sound device they were made with
  // are still there.
  void TearDown() override {
    platform::DeleteAllMovies();
    platform::SetClockSource({});
    platform::UseGlGraphics();
    LoopbackTest::TearDown();
  }
  // The time jumps in one step with a single update after it, so a movie has to skip the frames in
  // between instead of showing one per update.
  static void Advance(int64_t ms) {
    gNowUs += ms * 1000;
    platform::UpdateMovies();
  }
  // The colour shown in the middle of the image is that of `frame`.
  static void ExpectShows(int image, int frame) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // A failed read returns from here, before the buffer is indexed.
    ASSERT_EQ(platform::ReadImagePixels(image, &rgba, &w, &h), 1);
    // Four bytes a pixel in rows without padding: for 40 x 24 the middle is row 12, column 20, so
    // pixel 500 and byte 2000.
    const uint8_t* p = &rgba[(size_t(h / 2) * w + w / 2) * 4];
    auto want = test::MovieFrameColour(frame);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(p[c], want[c], 12) << "not frame " << frame << " (channel " << c << ")";
  }
};

// The clip lasts 1200 ms and frame n is shown from n * 100 ms on; the positions and frames
// expected below follow from this.
test::MovieClipSpec TwelveFrames(bool sound) {
  test::MovieClipSpec spec;  // 40 x 24, 10 frames a second
  spec.frames = 12;
  spec.sound = sound;
  return spec;
}

TEST_F(MovieImageTest, PlaysIntoTheImageFollowingTheClock) {
  std::vector<uint8_t> bytes = test::EncodeTheoraClip(TwelveFrames(false));
  int image = platform::LoadMovieImageFromMemory(bytes.data(), bytes.size());
  ASSERT_GT(image, 0);
  int w = 0, h = 0;
  platform::GetImageSize(image, &w, &h);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 24);
  EXPECT_EQ(platform::GetMovieImageFrameCount(image), 12);
  EXPECT_EQ(platform::GetMovieImageFrameTimeUs(image), 100000);
  EXPECT_EQ(platform::GetMovieImageState(image), 0) << "a loaded movie waits for play";
  // Loading alone puts the first frame into the image, before any play or update.
  ExpectShows(image, 0);

  ASSERT_EQ(platform::PlayMovieImage(image), 1);
  EXPECT_EQ(platform::GetMovieImageState(image), 1);
  Advance(350);
  EXPECT_EQ(platform::GetMovieImagePositionMs(image), 350);
  // 350 / 100 gives frame 3, while the position keeps its 350 ms and is not rounded to the frame's
  // start.
  ExpectShows(image, 3);

  platform::PauseMovieImage(image);
  Advance(500);
  EXPECT_EQ(platform::GetMovieImageState(image), 0);
  EXPECT_EQ(platform::GetMovieImagePositionMs(image), 350) << "a paused movie moved on";

  // A seek shows its frame at once, even in a paused movie and without an update, both forwards
  // and backwards.
  platform::SeekMovieImage(image, 800);
  ExpectShows(image, 8);
  platform::SeekMovieImage(image, 100);
  ExpectShows(image, 1);
  platform::SetMovieImagePlayRate(image, 2.0);
  platform::PlayMovieImage(image);
  Advance(250);  // 500 ms of movie
  EXPECT_EQ(platform::GetMovieImagePositionMs(image), 600);
  ExpectShows(image, 6);

  // 600 + 2 * 1000 ms runs past the end, so the position is held at 1200. That would be frame 12,
  // which does not exist: the last frame, 11, stays in the image.
  Advance(1000);
  EXPECT_EQ(platform::GetMovieImageState(image), 0) << "the movie did not stop at its end";
  EXPECT_EQ(platform::GetMovieImagePositionMs(image), 1200);
  ExpectShows(image, 11);
  platform::SeekMovieImage(image, 0);
  platform::PlayMovieImage(image);
  EXPECT_EQ(platform::GetMovieImageState(image), 1) << "a movie sought back to 0 plays again";
  platform::PauseMovieImage(image);
  // Seeks outside the movie stop at its ends, whatever their size.
  const struct { int64_t ms, expect; } seeks[] = {{-5, 0}, {INT64_MAX, 1200}, {INT64_MIN, 0}};
  // The extreme values do not fit in 64 bits once turned into microseconds, so they must be
  // limited before that step.
  for (const auto& c : seeks) {
    platform::SeekMovieImage(image, c.ms);
    EXPECT_EQ(platform::GetMovieImagePositionMs(image), c.expect) << "sought to " << c.ms;
  }
}

TEST_F(MovieImageTest, SoundTrackPlaysWithThePicture) {
  std::vector<uint8_t> bytes = test::EncodeTheoraClip(TwelveFrames(true));
  int image = platform::LoadMovieImageFromMemory(bytes.data(), bytes.size());
  ASSERT_GT(image, 0);
  EXPECT_LT(audio_test::Rms(audio_test::Render(4096), 0, 4096), 1e-6) << "heard before play";
  platform::PlayMovieImage(image);
  // Measuring from sample 1024 on keeps the moment when play starts, or the volume changes, out of
  // the level.
  double full = audio_test::Rms(audio_test::Render(4096), 1024, 4096);
  EXPECT_GT(full, 0.1) << "the sound track is not heard";
  platform::SetMovieImageVolume(image, 8750);  // -12.5 dB
  double quieter = audio_test::Rms(audio_test::Render(4096), 1024, 4096);
  // Dividing by the full level cancels the track's own loudness; -12.5 dB is an amplitude ratio of
  // about 0.237.
  EXPECT_NEAR(quieter / full, std::pow(10.0, -12.5 / 20), 0.02);
  platform::PauseMovieImage(image);
  EXPECT_LT(audio_test::Rms(audio_test::Render(4096), 0, 4096), 1e-6) << "heard while paused";
}

TEST_F(MovieImageTest, OtherFilesAreNotMovies) {
  const std::string path = testing::TempDir() + "zere_movie_test.mp4";
  {
    // The inner block closes the stream, so the bytes are in the file before it is loaded.
    std::ofstream out(path, std::ios::binary);
    out << "....ftypisom not a movie this layer plays";
  }
  EXPECT_EQ(platform::LoadMovieImage(path), -1) << "another movie format";
  EXPECT_EQ(platform::LoadMovieImage(testing::TempDir() + "zere_no_such_movie.ogv"), -1);
  std::remove(path.c_str());
  const uint8_t pixel[4] = {1, 2, 3, 255};
  // An ordinary image has a valid handle too, yet the movie calls must answer -1 for it.
  int plain = platform::CreateImageFromPixels(pixel, 1, 1);
  ASSERT_GT(plain, 0);
  EXPECT_EQ(platform::PlayMovieImage(plain), -1);
  EXPECT_EQ(platform::GetMovieImageState(plain), -1);
  EXPECT_FALSE(platform::IsMovieImage(plain));

  std::vector<uint8_t> bytes = test::EncodeTheoraClip(TwelveFrames(false));
  const std::string ogv = testing::TempDir() + "zere_movie_test.ogv";
  std::ofstream(ogv, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  int movie = platform::LoadMovieImage(ogv);
  // Removed before the check below, which would leave the file behind if it failed first.
  std::remove(ogv.c_str());
  ASSERT_GT(movie, 0);
  // Deleting through the general image call must end the movie as well.
  platform::DeleteImage(movie);
  EXPECT_EQ(platform::PlayMovieImage(movie), -1) << "a movie whose image was deleted is gone";
}

// The OpenGL backend draws the frame a movie stands at.
class MovieGlTest : public test::GlGraphicsTest {};

TEST_F(MovieGlTest, TheCurrentFrameDrawsLikeAnyImage) {
  std::vector<uint8_t> bytes = test::EncodeTheoraClip(TwelveFrames(false));
  int image = platform::LoadMovieImageFromMemory(bytes.data(), bytes.size());
  ASSERT_GT(image, 0);
  for (int frame : {0, 5, 9}) {
    // The seek alone changes the picture, with no play or update: frame 5 starts at 500 ms.
    platform::SeekMovieImage(image, frame * 100);
    platform::DrawImage(0, 0, image, false);
    test::Rgba p = Pixel(W / 2, H / 2);
    auto want = test::MovieFrameColour(frame);
    EXPECT_NEAR(p.r, want[0], 12) << "frame " << frame;
    EXPECT_NEAR(p.g, want[1], 12) << "frame " << frame;
    EXPECT_NEAR(p.b, want[2], 12) << "frame " << frame;
  }
  platform::DeleteMovieImage(image);
}

}  // namespace
