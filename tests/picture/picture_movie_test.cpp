// Movie pictures: what a shown movie file starts with (loop flag, volume, playback state), and the effects
// that play, pause, seek and voice it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/movie_writer.h"
#include "authoring/temp_game_folder.h"
#include "picture/picture_effect.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/picture_show.h"
#include "picture/picture_test_support.h"
#include "platform/clock.h"
#include "platform/graphics/recording.h"
#include "platform/movie/movie.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"

namespace {

int64_t gMovieNowUs = 0;

// 12 frames at 10 a second: 1200 ms.
const std::vector<uint8_t>& Clip() {
  static const std::vector<uint8_t> clip = test::EncodeTheoraClip(test::MovieClipSpec{});
  return clip;
}

class PictureMovieTest : public test::FreshGameTest {
 protected:
  PictureMovieTest() {
    platform::UseRecordingGraphics(64, 48);
    gMovieNowUs = 5'000'000;
    platform::SetClockSource({[] { return gMovieNowUs; }, [](int64_t us) { gMovieNowUs += us; }});
    gPictureImageCache = PictureImageCache();
    gDataPath = folder_.Path();
  }
  ~PictureMovieTest() override {
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    platform::DeleteAllMovies();
    platform::SetClockSource({});
    platform::UseGlGraphics();
  }
  // Shows `name` (written from the clip) as picture 1 and returns it.
  Zere_Picture& ShowMovie(const std::string& name) {
    folder_.WriteFile(name, Clip());
    ShowPictures(1, 1, name, PictureShowArgs{}, false);
    Zere_Picture& p = *test::PictureNumbered(1);
    EXPECT_FALSE(p.erased) << name;
    return p;
  }
  test::TempGameFolder folder_;
  test::RuntimeErrorCapture errors_;
};

// A movie starts playing from its top with its state at the defaults; it loops when its path holds "_loop."
// or "_LOOP." (exactly these two spellings), anywhere in the path.
TEST_F(PictureMovieTest, AShownMovieStartsPlayingAndLoopsByItsName) {
  const struct {
    std::string name;
    int32_t loops;
  } cases[] = {{"op.ogv", 0},        {"op_loop.ogv", 1},         {"OP_LOOP.ogv", 1}, {"OP_Loop.ogv", 0},
               {"op_loop_x.ogv", 0}, {"clips_loop.d/op.ogv", 1}, {"op-loop.ogv", 0}};
  for (const auto& c : cases) {
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    const Zere_Picture& p = ShowMovie(c.name);
    EXPECT_EQ(p.isMovie, 1) << c.name;
    EXPECT_EQ(p.movieLoops, c.loops) << c.name;
    ASSERT_EQ(gPictureImageCache.kinds.size(), 1u) << c.name;
    EXPECT_EQ(gPictureImageCache.kinds[0], c.loops * 2 + 1) << c.name;
    EXPECT_EQ(std::vector<int32_t>({p.movieSeek, p.moviePlaying, p.movieVolume, p.movieSpeed}),
              std::vector<int32_t>({0, 1, 100, 100}))
        << c.name;
    EXPECT_EQ(platform::GetMovieImageState(p.imageHandle), 1) << c.name;
    EXPECT_EQ(platform::GetMovieImagePositionMs(p.imageHandle), 0) << c.name;
  }
  EXPECT_TRUE(errors_.Reports().empty());
}

// The start volume follows the BGM master volume v: 10000 - (100 - v)^3 / 100 in integers.
TEST_F(PictureMovieTest, AShownMovieStartsAtTheMasterVolume) {
  const struct {
    int32_t master, volume;
  } cases[] = {
      {100, 10000}, {80, 10000 - 8000 / 100}, {50, 10000 - 125000 / 100}, {33, 10000 - 300763 / 100}, {0, 0}};
  for (const auto& c : cases) {
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    gSystem.bgmMasterVolume = c.master;
    const Zere_Picture& p = ShowMovie("op.ogv");
    EXPECT_EQ(platform::GetMovieImageVolume(p.imageHandle), c.volume) << "master " << c.master;
    EXPECT_EQ(p.movieVolume, 100) << "master " << c.master;
  }
}

// Every show of a movie starts it from its top: a second picture that shows the same file shares the
// cached movie, a re-show of the first picture too.
TEST_F(PictureMovieTest, EveryShowOfAMovieStartsItFromTheTop) {
  const int image = ShowMovie("op.ogv").imageHandle;
  gMovieNowUs += 700'000;
  ASSERT_EQ(platform::GetMovieImagePositionMs(image), 700);
  ShowPictures(2, 2, "op.ogv", PictureShowArgs{}, false);
  const Zere_Picture& second = *test::PictureNumbered(2);
  EXPECT_EQ(second.imageHandle, image);
  EXPECT_EQ(second.isMovie, 1);
  EXPECT_EQ(platform::GetMovieImagePositionMs(image), 0);
  gMovieNowUs += 300'000;
  ShowPictures(1, 1, "op.ogv", PictureShowArgs{}, false);
  EXPECT_EQ(platform::GetMovieImagePositionMs(image), 0);
  EXPECT_EQ(platform::GetMovieImageState(image), 1);
}

// Kind 18 plays at a1 percent (or pauses for 0 and below), 19 seeks to a1 ms, 20 sets the volume a1 percent
// of the BGM master: 10000 - trunc((100 - a1 x master / 100)^3) / 100.
TEST_F(PictureMovieTest, TheMovieEffectsPlayPauseSeekAndVoice) {
  Zere_Picture& p = ShowMovie("op.ogv");
  const int image = p.imageHandle;
  ApplyPictureEffect(p, 18, 50, 0, 0, 0);
  EXPECT_EQ(std::vector<int32_t>({p.moviePlaying, p.movieSpeed}), std::vector<int32_t>({1, 50}));
  gMovieNowUs += 400'000;
  EXPECT_EQ(platform::GetMovieImagePositionMs(image), 200) << "400 ms at half speed";

  ApplyPictureEffect(p, 18, 0, 0, 0, 0);
  EXPECT_EQ(std::vector<int32_t>({p.moviePlaying, p.movieSpeed}), std::vector<int32_t>({0, 0}));
  EXPECT_EQ(platform::GetMovieImageState(image), 0);
  gMovieNowUs += 400'000;
  EXPECT_EQ(platform::GetMovieImagePositionMs(image), 200) << "paused";

  ApplyPictureEffect(p, 19, 700, 0, 0, 0);
  EXPECT_EQ(p.movieSeek, 700);
  EXPECT_EQ(platform::GetMovieImagePositionMs(image), 700);

  ApplyPictureEffect(p, 18, 200, 0, 0, 0);
  EXPECT_EQ(std::vector<int32_t>({p.moviePlaying, p.movieSpeed}), std::vector<int32_t>({1, 200}));
  gMovieNowUs += 150'000;
  EXPECT_EQ(platform::GetMovieImagePositionMs(image), 1000) << "150 ms at double speed from 700";

  const struct {
    int32_t master, a1, volume;
  } volumes[] = {
      {100, 50, 10000 - 125000 / 100}, {50, 50, 10000 - 421875 / 100}, {100, 100, 10000}, {100, 0, 0}};
  for (const auto& c : volumes) {
    gSystem.bgmMasterVolume = c.master;
    ApplyPictureEffect(p, 20, c.a1, 0, 0, 0);
    EXPECT_EQ(p.movieVolume, c.a1);
    EXPECT_EQ(platform::GetMovieImageVolume(image), c.volume) << c.a1 << " at master " << c.master;
  }
}

}  // namespace
