/*
 * Checks the per-frame picture update by filling gPictures, giving the pictures commands or
 * effects, and calling UpdatePictures a counted number of times, one call standing for one frame.
 * Delayed commands wait in two lists paired by index, queuedInts and queuedStrings, and run in the
 * update after their delay has reached 0. Fades, shakes, pattern runs and movies are instead
 * followed through counters on the picture. The picture list, frame step, image cache, debug log,
 * clock and graphics are shared globals, so a test that swaps the clock or graphics puts them back
 * at its end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "authoring/movie_writer.h"
#include "picture/picture_effect.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/picture_move.h"
#include "picture/picture_test_support.h"
#include "picture/picture_watch.h"
#include "platform/clock.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "platform/movie/movie.h"
#include "state/debug_log_text.h"
#include "state/startup_globals.h"
#include "support/fresh_game.h"

namespace {

using test::PictureNumbered;
using test::PictureNumbers;
using test::SetPictures;
// Each of the three colour bytes is 0x64 = 100, which stands for a tint of 0; the tint test below
// shows 200 becoming 254.
constexpr int32_t kNeutral = 0x646464;
// A bit above the three colour bytes. Set together with a colour, it makes the command leave the
// picture's tints as they are.
constexpr int32_t kKeepTint = 0x1000000;

// Fixes the frame step around each test, because some tests set it to 2, 3 or 60 and every
// expected update number depends on it.
class PictureUpdateTest : public test::FreshGameTest {
 protected:
  PictureUpdateTest() { gFrameStep = 1; }
  ~PictureUpdateTest() override { gFrameStep = 1; }
  // Needs a non-empty list. The reference points into the vector, so it must not be kept across
  // SetPictures or an update that removes pictures.
  static Zere_Picture& First() { return gPictures.pictures.front(); }
  // The update in which a queued erase of `delay` runs (0 when none within 100).
  static int UpdateThatRuns(int32_t delay) {
    // A new list for every call, so no queue or erased flag is carried over from the previous
    // case.
    SetPictures({1});
    First().Erase(0, delay, kNeutral);
    for (int update = 1; update <= 100; ++update) {
      UpdatePictures();
      // The empty check comes first because First() may not be called on an empty list. Either
      // state counts as run: flagged as erased, or already removed.
      if (gPictures.pictures.empty() || First().erased) return update;
    }
    return 0;
  }
};

TEST_F(PictureUpdateTest, QueuedCommandsRunWhenTheirDelayHasRunDown) {
  // A positive delay runs in update ceil(delay / step) + 1. Delay 5 at step 2 goes 3, 1, then runs
  // out in the third update, and the command runs in the fourth. Zero and negative delays are due
  // in the first update.
  struct Case {
    int32_t frameStep, delay, update;
  } cases[] = {{1, 30, 31}, {2, 5, 4}, {1, 1, 2}, {2, 2, 2}, {1, 0, 1}, {3, -7, 1}};
  for (const Case& c : cases) {
    gFrameStep = c.frameStep;
    EXPECT_EQ(UpdateThatRuns(c.delay), c.update) << "delay " << c.delay << " at frame step " << c.frameStep;
  }
}

TEST_F(PictureUpdateTest, EntriesRunInQueueOrderAndTheOthersCountDown) {
  SetPictures({1});
  // The last two arguments are the delay and whether x and y are added to the current position.
  // This move waits 3 frames, the next one 1, so the later entry runs first.
  First().Move(10, 0, kPictureKeep, kPictureKeep, 15, 0, kPictureKeep, kPictureKeep, kPictureKeep, kNeutral, 3, 1);
  First().Move(0, 5, kPictureKeep, kPictureKeep, 15, 0, kPictureKeep, kPictureKeep, kPictureKeep, kNeutral, 1, 1);
  First().queuedInts.push_back({0, 99});  // an unknown kind leaves the queue without doing anything
  First().queuedStrings.push_back({""});
  First().queuedInts.push_back({0});  // a short entry: what it lacks reads as 0
  First().queuedStrings.push_back({});
  UpdatePictures();
  // An entry starts with its remaining delay and its kind, 2 being a move. The delays went 3 to 2
  // and 1 to 0; the entry that has just reached 0 still waits for the next update.
  EXPECT_EQ(First().queuedInts, (std::vector<std::vector<int32_t>>{
                                    {2, 2, 10, 0, kPictureKeep, kPictureKeep, 15, 0, kPictureKeep, kPictureKeep,
                                     kPictureKeep, kNeutral, 1},
                                    {0, 2, 0, 5, kPictureKeep, kPictureKeep, 15, 0, kPictureKeep, kPictureKeep,
                                     kPictureKeep, kNeutral, 1}}));
  // The text entries must leave together with their number entries, or the remaining ones would be
  // paired wrongly.
  EXPECT_EQ(First().queuedStrings.size(), 2u);
  UpdatePictures();
  // The second entry ran in this update and its move took effect at once: 100 + 5.
  EXPECT_EQ(First().y, 105);
  UpdatePictures();
  UpdatePictures();
  // The first entry had 2 left after the first update, reached 0 in the third and ran in the
  // fourth: 100 + 10.
  EXPECT_EQ(First().x, 110);
  EXPECT_TRUE(First().queuedInts.empty());
}

// Several entries due in one frame run in queue order (the watch texts reach the log in that order and the
// last move decides the target); the others count down and keep their order; an entry beyond the shorter of
// the two lists (should they be unequal) is left as it is.
TEST_F(PictureUpdateTest, EntriesDueInOneFrameRunInQueueOrder) {
  // Watch texts are expected in gDebugLog here with both test play and the debug window on.
  gTestPlay = 1;
  gDebugWindowOpen = 1;
  SetPictures({1});
  Zere_Picture& p = First();
  const auto move = [](int32_t x) {
    return std::vector<int32_t>{
        0, 2, x, 0, kPictureKeep, kPictureKeep, 15, 0, kPictureKeep, kPictureKeep, kPictureKeep, kNeutral, 0};
  };
  // Six number entries against five text entries, so move(40) has no partner. The due entries
  // stand between waiting ones to show that taking some out does not disturb the order of the
  // rest.
  p.queuedInts = {move(10), {5, 99}, move(20), move(30), {2, 99}, move(40)};
  p.queuedStrings = {{"", "A"}, {"later 5"}, {"", "B"}, {"", "C"}, {"later 2"}};
  UpdatePictures();
  EXPECT_EQ(gDebugLog, "A\r\nB\r\nC\r\n");
  // The moves end in 0, so x is the position itself and not added to 100. A result of 40 would
  // mean the unpaired entry had run.
  EXPECT_EQ(p.x, 30);
  // The waiting delays drop by one, 5 to 4 and 2 to 1, while move(40) is neither run nor counted
  // down.
  EXPECT_EQ(p.queuedInts, (std::vector<std::vector<int32_t>>{{4, 99}, {1, 99}, move(40)}));
  EXPECT_EQ(p.queuedStrings, (std::vector<std::vector<SharedText>>{{"later 5"}, {"later 2"}}));
  gTestPlay = 0;
}

TEST_F(PictureUpdateTest, EraseAtOnceOrFadingOut) {
  SetPictures({1, 2});
  // With no frames and no delay the erase takes effect inside the call, but the picture stays in
  // the list until an update removes it.
  PictureNumbered(1)->Erase(0, 0, kNeutral);
  EXPECT_EQ(PictureNumbered(1)->erased, 1) << "gone at once";
  EXPECT_EQ(PictureNumbered(1)->GetProperty(9), 0);
  PictureNumbered(2)->Erase(30, 0, kNeutral);
  UpdatePictures();
  EXPECT_EQ(PictureNumbers(), std::vector<int32_t>({2})) << "the next update removes it";
  // The first update already took the fade from 30 to 29, so these 28 bring it to 1. First() is
  // picture 2 by now.
  for (int update = 2; update <= 29; ++update) UpdatePictures();
  EXPECT_EQ(First().GetProperty(9), 1) << "visible until the fade's last frame";
  EXPECT_EQ(First().framesLeft, 1);
  UpdatePictures();
  EXPECT_TRUE(gPictures.pictures.empty()) << "faded over 30 frames, then removed";
}

// No update runs here, so the references stay valid and the values are those that Erase itself
// set.
TEST_F(PictureUpdateTest, AnEraseFadesWithOrWithoutATintChange) {
  SetPictures({1, 2});
  Zere_Picture& red = *PictureNumbered(1);
  red.tintG = 20;
  red.Erase(30, 0, PackPictureColor(200, 100, 100));
  // The start tint takes the current values, while the tint fields hold the target from the
  // beginning of the fade.
  EXPECT_EQ(std::vector<int32_t>({red.startTintR, red.startTintG}), std::vector<int32_t>({0, 20}));
  EXPECT_EQ(std::vector<int32_t>({red.tintR, red.tintG, red.tintB}), std::vector<int32_t>({254, 0, 0}));
  red.Erase(0, 0, kNeutral);
  EXPECT_EQ(red.erased, 0) << "a second erase does not restart a running fade";
  EXPECT_EQ(red.framesLeft, 30);
  Zere_Picture& kept = *PictureNumbered(2);
  kept.tintG = 20;
  // The keep bit affects the tint alone: the fade still starts.
  kept.Erase(30, 0, kKeepTint | kNeutral);
  EXPECT_EQ(kept.tintG, 20);
  EXPECT_EQ(kept.erasing, 1);
}

TEST_F(PictureUpdateTest, ErasedRunsLeaveTheListInOneStep) {
  SetPictures({1, 2, 3, 4, 5, 6});
  // Ten frames left make a double or skipped update visible, as 8 or 10 where 9 is expected.
  for (Zere_Picture& p : gPictures.pictures) p.framesLeft = 10, p.totalFrames = 10;
  // A run of three in the middle and one at the end. Picture 5 moves forward when the run is taken
  // out and must still be updated exactly once.
  for (int32_t n : {2, 3, 4, 6}) PictureNumbered(n)->erased = 1;
  PictureNumbered(6)->Erase(0, 5, kNeutral);  // erased but still has work queued
  UpdatePictures();
  EXPECT_EQ(PictureNumbers(), std::vector<int32_t>({1, 5, 6}));
  for (int32_t n : {1, 5}) EXPECT_EQ(PictureNumbered(n)->framesLeft, 9) << n << " is updated once";
  EXPECT_EQ(gPictures.count, 3);
  // The update above took the delay from 5 to 4. Four more bring it to 0 and the fifth runs the
  // entry, so after six the picture must be gone.
  for (int update = 0; update < 6; ++update) UpdatePictures();
  EXPECT_EQ(PictureNumbers(), std::vector<int32_t>({1, 5})) << "once its queue ran empty";
}

TEST_F(PictureUpdateTest, TheLastUserOfAFileReleasesItsImage) {
  platform::UseRecordingGraphics(64, 48);
  gPictureImageCache = PictureImageCache();
  // 16 bytes are 2 x 2 pixels of four channels.
  const std::vector<uint8_t> pixels(16, 255);
  for (const char* name : {"a.png", "b.png"}) {
    gPictureImageCache.Append(name, 1, 1, platform::CreateImageFromPixels(pixels.data(), 2, 2), {}, 2, 2, 0);
  }
  SetPictures({1, 2, 3});
  PictureNumbered(1)->fileName = "a.png";
  PictureNumbered(2)->fileName = PictureNumbered(3)->fileName = "b.png";
  // One-frame fades, so both pictures finish and are removed in the same update, while picture 3
  // keeps using b.png.
  PictureNumbered(1)->Erase(1, 0, kNeutral);
  PictureNumbered(2)->Erase(1, 0, kNeutral);
  UpdatePictures();
  EXPECT_EQ(gPictureImageCache.names, std::vector<std::string>({"b.png"})) << "b.png is still shown by 3";
  // Emptied before the graphics are switched back, so no image made under the recording graphics
  // stays in the shared cache.
  gPictureImageCache = PictureImageCache();
  platform::UseGlGraphics();
}

TEST_F(PictureUpdateTest, ShakesEndAfterTheirCountOrNever) {
  SetPictures({1, 2});
  // A count of 100000 means endless: it is not lowered by restarts, as the 1000 further updates
  // show.
  ApplyPictureEffect(*PictureNumbered(1), 3, 5, 5, 100000, 1);
  ApplyPictureEffect(*PictureNumbered(2), 3, 5, 5, 3, 1);
  std::vector<int32_t> counts;
  for (int update = 0; update < 8; ++update) {
    UpdatePictures();
    counts.push_back(PictureNumbered(2)->shakeCount);
  }
  // The count drops in every second update, 2, 4 and 6, and then stays at 0.
  EXPECT_EQ(counts, std::vector<int32_t>({3, 2, 2, 1, 1, 0, 0, 0})) << "three restarts of the counter";
  for (int update = 0; update < 1000; ++update) UpdatePictures();
  EXPECT_GE(PictureNumbered(1)->shakeCount, 100000) << "endless";
  // Kind 25 with zeros ends even an endless shake.
  ApplyPictureEffect(*PictureNumbered(1), 25, 0, 0, 0, 0);
  EXPECT_EQ(PictureNumbered(1)->shakeCount, 0);
}

// The animated pattern steps in every mode; only a run once (mode 0) makes it the picture's pattern
// (property 4), a loop or a back-and-forth run leaves that as it was.
TEST_F(PictureUpdateTest, PatternAnimationModes) {
  struct Case {
    int32_t kind;
    std::vector<int32_t> animated, pattern;
  } cases[] = {
      {10, {2, 3, 4, 3, 2, 1, 2, 3}, {1, 1, 1, 1, 1, 1, 1, 1}},  // back and forth
      {8, {2, 3, 4, 4, 4, 4, 4, 4}, {2, 3, 4, 4, 4, 4, 4, 4}},   // once, stops at the last
      {9, {2, 3, 4, 1, 2, 3, 4, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},   // loop
  };
  for (const Case& c : cases) {
    SetPictures({1});
    // Patterns 1 to 4 with a step in every frame. The run starts on 1, so the first update already
    // shows 2.
    ApplyPictureEffect(First(), c.kind, 1, 4, 0, 1);
    std::vector<int32_t> animated, pattern;
    for (size_t update = 0; update < c.animated.size(); ++update) {
      UpdatePictures();
      animated.push_back(First().animPattern);
      pattern.push_back(First().GetProperty(4));
    }
    EXPECT_EQ(animated, c.animated) << "kind " << c.kind;
    EXPECT_EQ(pattern, c.pattern) << "kind " << c.kind;
  }
  ApplyPictureEffect(First(), 10, 4, 2, 0, 2);  // downward, every second frame
  std::vector<int32_t> patterns;
  for (int update = 0; update < 6; ++update) UpdatePictures(), patterns.push_back(First().animPattern);
  // The run begins on 4 and steps in updates 2, 4 and 6, turning round at 2, the lower end.
  EXPECT_EQ(patterns, std::vector<int32_t>({4, 3, 3, 2, 2, 3}));
  EXPECT_EQ(First().pattern, 1);
}

TEST_F(PictureUpdateTest, EffectCountersAndOffsetsSettle) {
  SetPictures({1});
  Zere_Picture& p = First();
  ApplyPictureEffect(p, 0, 200, 0, 0, 2);
  ApplyPictureEffect(p, 11, 10, 20, 0, 2);
  ApplyPictureEffect(p, 12, 100, 100, 0, 0);
  ApplyPictureEffect(p, 5, 0, 0, 0, 3);
  ApplyPictureEffect(p, 7, 10, 10, 1, 2);
  UpdatePictures();
  EXPECT_EQ(p.flashFramesLeft, 1);
  EXPECT_EQ(p.rotatedOffsetActive, 1);
  EXPECT_EQ(p.zoomFactorActive, 0) << "no frames and targets 100";
  UpdatePictures();
  EXPECT_EQ(p.flashFramesLeft, 0);
  EXPECT_EQ(p.rotatedOffsetStartX, 10) << "at 0 the start takes the target";
  EXPECT_EQ(p.rotatedOffsetActive, 1) << "targets not 0";
  // Two updates have already run, so the lists start with the third. The flash counter is the
  // update number modulo 6; the pulse counter runs down 4, 3, 2, 1, 0 and restarts where it would
  // reach -1.
  std::vector<int32_t> flash, pulse;
  for (int update = 0; update < 6; ++update) {
    UpdatePictures();
    flash.push_back(p.autoFlashCounter), pulse.push_back(p.pulseCounter);
  }
  EXPECT_EQ(flash, std::vector<int32_t>({3, 4, 5, 0, 1, 2})) << "mode 0 runs over 2 x 3";
  EXPECT_EQ(pulse, std::vector<int32_t>({1, 0, 4, 3, 2, 1})) << "restarts at 2 x 2 at minus the pause";
}

// Passing means that the updates return. Values at the ends of the range matter because signed
// overflow is undefined: INT_MIN less a step of 60 does not fit in 32 bits.
TEST_F(PictureUpdateTest, ExtremeCountersRunClean) {
  SetPictures({1});
  Zere_Picture& p = First();
  p.shakeCount = INT_MAX, p.shakeCounter = INT_MIN, p.shakeHalfPeriod = INT_MAX;
  p.autoFlashPeriod = INT_MAX, p.autoFlashCounter = INT_MAX, p.autoFlashMode = 0;
  p.pulsePeriod = INT_MAX, p.pulseCounter = INT_MIN, p.pulsePause = INT_MIN;
  p.animInterval = INT_MAX, p.animCounter = INT_MIN, p.animMode = 1;
  p.animFirstPattern = INT_MIN, p.animLastPattern = INT_MAX, p.animPattern = INT_MAX;
  p.framesLeft = INT_MIN, p.erasing = 1;
  p.queuedInts = {{INT_MAX, 2}, {INT_MIN, 3, INT_MIN, INT_MIN}};
  p.queuedStrings = {{""}, {""}};
  gFrameStep = 60;
  // p is not used after this point, since an erasing picture with no frames left may be removed.
  for (int update = 0; update < 4; ++update) UpdatePictures();
  SUCCEED();
}

TEST_F(PictureUpdateTest, RunEntriesWriteTheirWatchText) {
  gTestPlay = 1;
  gDebugWindowOpen = 1;
  gPictureWatchList = {1};
  SetPictures({1, 2});
  for (Zere_Picture& p : gPictures.pictures) p.Erase(0, 2, kNeutral);
  // The second string is the watch text, stored when the command is queued and written to the log
  // when it runs, here in the third update.
  ASSERT_EQ(First().queuedStrings[0].size(), 2u);
  EXPECT_EQ(PictureNumbered(2)->queuedStrings[0].size(), 1u) << "2 is not watched";
  UpdatePictures();
  UpdatePictures();
  EXPECT_TRUE(gDebugLog.empty());
  UpdatePictures();
  EXPECT_NE(gDebugLog.find("# PictureWatch=> 1 <"), std::string::npos) << gDebugLog;
  EXPECT_EQ(gDebugLog.find("PictureWatch=> 2"), std::string::npos);
  EXPECT_EQ(gDebugLog.substr(gDebugLog.size() - 2), "\r\n");
  EXPECT_EQ(gDebugWindowRefresh, 1);
  gTestPlay = 0;
}

// Global so that the clock functions, lambdas without captures, can read and advance it.
int64_t gFakeNowUs = 0;

TEST_F(PictureUpdateTest, ALoopingMovieStartsAgainInTheFrameAfterItStopped) {
  platform::UseRecordingGraphics(64, 48);
  gFakeNowUs = 1'000'000;
  platform::SetClockSource({[] { return gFakeNowUs; }, [](int64_t us) { gFakeNowUs += us; }});
  // 12 frames at 10 a second last 1200 ms, the length expected from property 22 below.
  const std::vector<uint8_t> clip = test::EncodeTheoraClip(test::MovieClipSpec{});  // 12 frames at 10 a second
  const int movie = platform::LoadMovieImageFromMemory(clip.data(), clip.size());
  ASSERT_NE(movie, -1);
  SetPictures({1});
  Zere_Picture& p = First();
  p.imageHandle = movie, p.isMovie = 1, p.movieLoops = 1;
  platform::PlayMovieImage(movie);
  UpdatePictures();
  EXPECT_EQ(p.moviePlaying, 1);
  EXPECT_EQ(p.GetProperty(22), 1200);
  // 1.5 seconds is past the 1.2 second length, so UpdateMovies stops the movie.
  gFakeNowUs += 1'500'000;
  platform::UpdateMovies();
  // Read before the next UpdatePictures, which starts the movie again and moves the position back.
  EXPECT_EQ(p.GetProperty(21), 1200) << "a stopped movie near its end reports its length";
  UpdatePictures();
  EXPECT_EQ(p.moviePlaying, 1);
  EXPECT_EQ(p.movieSeek, 0);
  EXPECT_EQ(platform::GetMovieImageState(movie), 1) << "playing again from the top";
  // Below 100 ms is still within the first frame.
  EXPECT_LT(platform::GetMovieImagePositionMs(movie), 100);
  // The movies go first, while the clock and graphics they were made with are still in place.
  platform::DeleteAllMovies();
  platform::SetClockSource({});
  platform::UseGlGraphics();
}

}  // namespace
