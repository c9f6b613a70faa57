/*
 * Drives PlayScene's pacing on a fake microsecond clock and checks when passes start, which of
 * them draw, and how the frame rate and play time are counted. Run sets the pacing inputs, calls
 * StartPacing, then alternates PacePass with simulated work and records a Pass for each. No real
 * frame runs in between, so Run itself sets flipPending and drawAccumulator as a frame would. The
 * clock source, gSystem and gFrameStep are global, so TearDown resets them for later tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "runtime/play_scene.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"

namespace {

// The fake time moves with each reading, each sleep and the work that Run adds. gFakeSleptUs
// counts the sleeps alone, which lets a test tell sleeping from spinning.
int64_t gFakeNowUs = 0;
int64_t gFakeSleptUs = 0;

// The play loop's passes on a fake clock: waits advance it, each reading takes a microsecond (so a spin on
// it ends), and each pass's own work takes the time given.
class PacingSimulation : public test::FreshGameTest {
 protected:
  void SetUp() override {
    gFakeNowUs = 1'000'000;
    gFakeSleptUs = 0;
    platform::SetClockSource({[] { return ++gFakeNowUs; }, [](int64_t us) {
                                gFakeNowUs += us;
                                gFakeSleptUs += us;
                              }});
  }
  void TearDown() override {
    platform::SetClockSource({});
    gFrameStep = 1;
    gSystem = Zere_System();
  }

  struct Pass {
    bool drawn;
    int64_t startUs;
    int64_t sleptUs;  // slept by the pacing before this pass
  };

  // Runs one pass per entry of `workMs` (the time the frame itself takes) and says which passes drew.
  std::vector<Pass> Run(int frameStep, float drawRatio, int framesPerSecond, const std::vector<int>& workMs) {
    gFrameStep = frameStep;
    gSystem.drawRatio = drawRatio;
    gSystem.framesPerSecond = framesPerSecond;
    scene_.StartPacing();
    // A test may call Run several times on the same scene, so a flip left pending by the last pass
    // of one run must not make the first pass of the next one wait.
    scene_.flipPending = false;
    std::vector<Pass> passes;
    for (int work : workMs) {
      const int64_t slept = gFakeSleptUs;
      scene_.PacePass();
      // The time is taken from the variable and not through the clock, so recording a pass does
      // not add a microsecond to it.
      passes.push_back({scene_.drawThisFrame, gFakeNowUs, gFakeSleptUs - slept});
      gFakeNowUs += int64_t{work} * 1000;
      // What the frame does with the pacing's choice: a drawn frame waits for its flip in the next pass.
      scene_.flipPending = scene_.drawThisFrame;
      // A drawn frame zeroes the accumulator and an undrawn one keeps it, so the draw ratio can
      // build up over several passes.
      if (scene_.drawThisFrame) scene_.drawAccumulator = 0;
    }
    return passes;
  }

  static std::string Drawn(const std::vector<Pass>& passes) {
    std::string s;
    for (const Pass& p : passes) s += p.drawn ? 'D' : '-';
    return s;
  }

  PlayScene scene_;
};

TEST_F(PacingSimulation, SlowPacingHoldsThreePassesToThreeFrameTimesAtEachFrameStep) {
  const struct {
    int step;
    int32_t frameMs, threeFrameMs;
  } cases[] = {{1, 17, 50}, {2, 33, 100}, {3, 50, 149}};
  for (const auto& c : cases) {
    const std::vector<Pass> passes = Run(c.step, 1.0f, 0, std::vector<int>(12, 2));
    EXPECT_EQ(scene_.normalFrameTimeMs, c.frameMs) << "frame step " << c.step;
    EXPECT_EQ(scene_.threeFrameTimeMs, c.threeFrameMs) << "frame step " << c.step;
    EXPECT_EQ(Drawn(passes), "DDDDDDDDDDDD") << "frame step " << c.step;
    // The first window compared runs from pass 3 to pass 6, once the pacing has settled. Dividing
    // by 1000 drops the few microseconds that the clock readings add.
    for (size_t i = 6; i < passes.size(); ++i) {
      EXPECT_EQ((passes[i].startUs - passes[i - 3].startUs) / 1000, c.threeFrameMs)
          << "frame step " << c.step << ": three passes ending at pass " << i;
    }
  }
}

TEST_F(PacingSimulation, LatePassesAreLeftUndrawnButNeverTwoInARow) {
  // A long work entry makes the following pass late. In the third case passes 2, 3 and 4 take 40
  // ms: pass 3 is skipped, pass 4 is drawn although late because pass 3 was not, and pass 5 is
  // skipped again.
  const struct {
    const char* name;
    std::vector<int> workMs;
    std::string drawn;
  } cases[] = {
      {"a lone late pass is not drawn", {2, 2, 2, 40, 2, 2, 2, 2}, "DDDD-DDD"},
      {"of two late passes the second is drawn", {2, 2, 2, 40, 40, 2, 2, 2}, "DDDD-DDD"},
      {"three slow frames in a row", {2, 2, 40, 40, 40, 2, 2, 2}, "DDD-D-DD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Drawn(Run(1, 1.0f, 0, c.workMs)), c.drawn) << c.name;
  }
}

TEST_F(PacingSimulation, DrawRatioHalfDrawsEverySecondPassAndOnlyADrawnPassWaits) {
  const std::vector<Pass> passes = Run(2, 0.5f, 0, std::vector<int>(8, 2));
  EXPECT_EQ(Drawn(passes), "-D-D-D-D");
  for (size_t i = 3; i < passes.size(); ++i) {
    const int64_t ms = (passes[i].startUs - passes[i - 1].startUs) / 1000;
    if (passes[i - 1].drawn) {
      EXPECT_GE((passes[i].startUs - passes[i - 3].startUs) / 1000, scene_.threeFrameTimeMs)
          << "the pass after a drawn pass waits until the last three passes fill the window (pass " << i
          << ")";
    } else {
      // Only the 2 ms of work of the undrawn pass lie between the two starts.
      EXPECT_EQ(ms, 2) << "the pass after an undrawn pass starts without waiting (pass " << i << ")";
    }
  }
}

TEST_F(PacingSimulation, FastPacingHoldsEveryPassTo16650MicrosecondsWhateverTheFrameStep) {
  for (int step : {1, 2}) {
    // Even the longest work, 15 ms, is shorter than the pass time, so every pass still has
    // something to wait for.
    const std::vector<Pass> passes = Run(step, 1.0f, 60, {1, 1, 5, 15, 1, 1});
    EXPECT_EQ(Drawn(passes), "DDDDDD");
    for (size_t i = 1; i < passes.size(); ++i) {
      const int64_t us = passes[i].startUs - passes[i - 1].startUs;
      EXPECT_GT(us, FAST_PACING_SPIN_US) << "frame step " << step << " pass " << i;
      EXPECT_LE(us, FAST_PACING_SPIN_US + 1000) << "frame step " << step << " pass " << i;
    }
  }
}

TEST_F(PacingSimulation, FastPacingSleepsWholeMillisecondsAndSpinsTheLastStretch) {
  const std::vector<int> workMs = {1, 1, 5, 15, 1, 1, 16, 1};
  const std::vector<Pass> passes = Run(1, 1.0f, 60, workMs);
  for (size_t i = 1; i < passes.size(); ++i) {
    const int64_t us = passes[i].startUs - passes[i - 1].startUs;
    EXPECT_GT(us, FAST_PACING_SPIN_US) << "pass " << i;
    EXPECT_LE(us, FAST_PACING_SPIN_US + 5) << "pass " << i << " ends within a few clock readings";
    // The wait before pass i makes up for the work of pass i - 1. After 1 ms of work at most 15 ms
    // are slept; after 16 ms nothing is, and the rest of the pass is spun.
    EXPECT_LE(passes[i].sleptUs, std::max(0, 16 - workMs[i - 1]) * 1000)
        << "pass " << i << ": only the wait of 16 ms less the work sleeps; the rest is spun";
  }
}

TEST_F(PacingSimulation, FrameRateCountsThePassesOfTheLastTwoHalfSeconds) {
  Run(1, 1.0f, 60, {1});
  // 130 passes of 16.65 ms last about 2.16 s, enough for several half-seconds to close.
  for (int i = 0; i < 130; ++i) {
    scene_.PacePass();
    CountFrameRate(true);
  }
  // A half-second closes at the first pass at or past 500 ms, so it holds 30 or 31 passes of 16.65 ms.
  EXPECT_GE(gSystem.framesPerSecond, 60);
  EXPECT_LE(gSystem.framesPerSecond, 62);
  const int32_t rate = gSystem.framesPerSecond;
  const int32_t seconds = gSystem.playSeconds;
  // The play time stands about 0.16 s into a second, so 2.5 s more completes exactly two seconds.
  gFakeNowUs += 2'500'000;
  CountFrameRate(false);
  EXPECT_EQ(gSystem.framesPerSecond, rate) << "a call that counts no pass keeps the half-second counts";
  EXPECT_EQ(gSystem.playSeconds, seconds + 2) << "the play time goes on";

  gSystem.playSeconds = INT32_MAX - 1;  // from a saved game
  // Three seconds on top of INT32_MAX - 1 would overflow, so the count has to stop at the limit.
  gFakeNowUs += 3'000'000;
  CountFrameRate(false);
  EXPECT_EQ(gSystem.playSeconds, INT32_MAX) << "the play time stops at the largest count";
}

}  // namespace

namespace {

// The millisecond clock is kept in 32 bits; a game running for about 25 days sees it wrap past INT32_MAX.
TEST_F(PacingSimulation, PacingAndFrameRateGoOnWhereTheMillisecondClockWraps) {
  // The first microsecond whose millisecond count, 2,147,483,648, no longer fits a signed 32-bit
  // integer.
  const int64_t wrapUs = (int64_t{INT32_MAX} + 1) * 1000;
  gFakeNowUs = wrapUs - 3'000'000;
  Run(1, 1.0f, 0, {1});  // the counters start on this side of the wrap
  // At roughly 16.7 ms a pass these take about 1.3 s of the 3 s left before the wrap. The 200
  // passes below take about 3.3 s and so cross it.
  for (int i = 0; i < 80; ++i) {
    scene_.PacePass();
    CountFrameRate(true);
  }
  const int32_t seconds = gSystem.playSeconds;
  std::string drawn;
  for (int i = 0; i < 200; ++i) {
    scene_.PacePass();
    drawn += scene_.drawThisFrame ? 'D' : '-';
    scene_.flipPending = scene_.drawThisFrame;
    if (scene_.drawThisFrame) scene_.drawAccumulator = 0;
    gFakeNowUs += 1000;
    CountFrameRate(true);
  }
  EXPECT_GT(gFakeNowUs, wrapUs + 1'000'000) << "the passes cross the wrap";
  EXPECT_EQ(drawn.find('-'), std::string::npos) << "no pass is taken for late: " << drawn;
  EXPECT_NEAR(gSystem.framesPerSecond, 60, 2) << "the rate is still measured after the wrap";
  EXPECT_GE(gSystem.playSeconds, seconds + 3) << "the play time goes on after the wrap";
  EXPECT_GE(gSystem.playMsIntoSecond, 0);
  EXPECT_LT(gSystem.playMsIntoSecond, 1000);
  for (int32_t ms : scene_.passDurationsMs) EXPECT_LT(ms, 100) << "a pass length across the wrap";
}

}  // namespace
