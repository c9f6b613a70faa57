/*
 * Checks how the system record turns its stored filter settings into a blur and a change of hue,
 * saturation and brightness, first as plain arithmetic and then as platform calls. The arithmetic
 * tests feed tables to ComputeGaussFilter and ComputeHsbFilter. The stage tests call
 * ApplyScreenFilters with 0, 1 and 2 in that order: 0 picks the draw target, 1 and 2 apply the two
 * sets of filters, and 2 also brings the effect screen to the back buffer. The last test covers
 * the counters that UpdateScreenEffects lowers while a filter changes.
 */
#include <gtest/gtest.h>

#include "platform/graphics/screen.h"
#include "recorded_draws.h"
#include "runtime/screen_filters.h"
#include "screen_settings.h"
#include "support/fresh_game.h"

namespace {

class ToneFilterTest : public test::FreshGameTest {};

using test::CallsNamed;
using test::ScopedRecordingGraphics;
using test::ScopedScreenSettings;
using test::ScreenSettings;

// A change blends as target + (from - target) * remaining / total, and the strength is 100 times
// the result. For 20 from 0 with 9 of 10 frames left that is 20 - 18 = 2, so strength 200 and
// width 8; with 5 left it is 10, so strength 1000 and width 16. With 0 of 10 left, 2000 is cut to
// 1600.
TEST_F(ToneFilterTest, BlurStrengthOfAChangeAndOfItsEnd) {
  struct Case {
    int target, from, remaining, total;
    bool applied;
    int width, strength;
  } cases[] = {
      {20, 0, 10, 10, false, 0, 0},   // the frame of the command: counts still equal
      {20, 0, 9, 10, true, 8, 200},   {20, 0, 5, 10, true, 16, 1000}, {20, 0, 0, 10, true, 16, 1600},
      {20, 0, 0, 0, true, 16, 2000},  // a finished blur applies its target without the cap
      {8, 0, 0, 0, true, 8, 800},     {0, 0, 0, 0, false, 0, 0},
      {5, 9, 3, 0, true, 16, 1600},  // a total of 0 counts as 1: 500 + 1200 capped
      {4, 4, 2, 2, false, 0, 0},
  };
  for (const Case& c : cases) {
    GaussFilterValues v;
    const bool applied = ComputeGaussFilter(c.target, c.from, c.remaining, c.total, &v);
    const std::string name = std::to_string(c.target) + " from " + std::to_string(c.from) + ", " +
                             std::to_string(c.remaining) + " of " + std::to_string(c.total);
    ASSERT_EQ(applied, c.applied) << name;
    // Rows that expect false carry placeholder numbers, so they end here once the return value
    // matches.
    if (!applied) continue;
    EXPECT_EQ(v.width, c.width) << name;
    EXPECT_EQ(v.strength, c.strength) << name;
  }
}

// Hue is shifted by 360 until it lies in its range: -180 to 180 in mode 0 (relative), 0 to 360 in
// mode 1 (absolute). Both ends count as inside, so 720 comes down to 360 and stays there, while
// 725 passes 365 and ends at 5. Saturation and brightness blend in the same way but do not wrap.
TEST_F(ToneFilterTest, HsbValuesAndHueWrapping) {
  using Hsb = std::array<int32_t, 3>;
  struct Case {
    const char* name;
    int mode;
    Hsb target, from;
    int remaining, total;
    // Depends on the mode: mode 0 gives false for three zeros or for equal counts above 0, while
    // mode 1 gives true for both.
    bool applied;
    Hsb expected;
  } cases[] = {
      {"relative hue 200", 0, {200, 0, 0}, {0, 0, 0}, 0, 0, true, {-160, 0, 0}},
      {"relative hue -400", 0, {-400, 0, 0}, {0, 0, 0}, 0, 0, true, {-40, 0, 0}},
      {"absolute hue -30", 1, {-30, 0, 0}, {0, 0, 0}, 0, 0, true, {330, 0, 0}},
      {"absolute hue 360 stays", 1, {360, 0, 0}, {0, 0, 0}, 0, 0, true, {360, 0, 0}},
      {"absolute hue 725", 1, {725, 0, 0}, {0, 0, 0}, 0, 0, true, {5, 0, 0}},
      {"absolute hue 720 stops at 360", 1, {720, 0, 0}, {0, 0, 0}, 0, 0, true, {360, 0, 0}},
      {"absolute hue -720", 1, {-720, 0, 0}, {0, 0, 0}, 0, 0, true, {0, 0, 0}},
      {"relative hue 540 stops at 180", 0, {540, 0, 0}, {0, 0, 0}, 0, 0, true, {180, 0, 0}},
      {"relative hue -540 stops at -180", 0, {-540, 0, 0}, {0, 0, 0}, 0, 0, true, {-180, 0, 0}},
      {"halfway through a change", 0, {100, -100, 50}, {0, 0, 0}, 5, 10, true, {50, -50, 25}},
      {"change with total 0 counts as 1", 0, {10, 10, 10}, {20, 30, 40}, 1, 0, true, {20, 30, 40}},
      {"relative, nothing set", 0, {0, 0, 0}, {0, 0, 0}, 0, 0, false, {}},
      {"relative, counts equal and above 0", 0, {10, 0, 0}, {0, 0, 0}, 4, 4, false, {}},
      {"absolute always applies", 1, {0, 0, 0}, {0, 0, 0}, 4, 4, true, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    HsbFilterValues v;
    ASSERT_EQ(ComputeHsbFilter(c.mode, c.target, c.from, c.remaining, c.total, &v), c.applied) << c.name;
    if (!c.applied) continue;
    EXPECT_EQ((Hsb{v.hue, v.saturation, v.brightness}), c.expected) << c.name;
  }
}

// Values from a damaged save: the arithmetic is exact (no overflow), and results beyond the int range
// saturate.
TEST_F(ToneFilterTest, ExtremeSavedValuesGiveExactResults) {
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  using Hsb = std::array<int32_t, 3>;
  struct HsbCase {
    const char* name;
    int mode;
    Hsb target, from;
    int remaining, total;
    // The wrapped hues can be checked by hand: the int maximum is 360 * 5965232 + 127, and the
    // minimum is -360 * 5965232 - 128, which becomes 232 in the absolute range.
    Hsb expected;
  } hsbCases[] = {
      {"relative hue at the int maximum", 0, {kMax, 0, 0}, {0, 0, 0}, 0, 0, {127, 0, 0}},
      {"absolute hue at the int minimum", 1, {kMin, 0, 0}, {0, 0, 0}, 0, 0, {232, 0, 0}},
      {"change across the whole range", 0, {-2000000000, 0, 0}, {2000000000, 2000000000, kMin}, 3, 4,
       {-80, 1500000000, -1610612736}},
      {"change beyond the int range saturates", 1, {0, kMax, kMin}, {0, kMin, kMax}, 3, 1, {0, kMin, kMax}},
  };
  // In the third row from - target is 4000000000, too large for int32_t. Three quarters of it
  // added to -2000000000 gives 1000000000, which is 280 past a multiple of 360, hence -80. In the
  // last row 3 of 1 overshoots far beyond the starting value, so each result stops at the end of
  // the int range on that side.
  for (const HsbCase& c : hsbCases) {
    HsbFilterValues v;
    ASSERT_TRUE(ComputeHsbFilter(c.mode, c.target, c.from, c.remaining, c.total, &v)) << c.name;
    EXPECT_EQ((Hsb{v.hue, v.saturation, v.brightness}), c.expected) << c.name;
  }
  struct GaussCase {
    int target, from, remaining, total;
    int width, strength;
  } gaussCases[] = {
      {30000000, 0, 0, 0, 16, kMax},            // a finished blur beyond the int range
      {kMax, 0, 1, 2, 16, 1600},                // a change: capped
      {kMin, 0, 1, 2, 8, kMin},                 // far below 0 (the platform refuses it)
  };
  // The first strength would be 3000000000 and stops at the int maximum. The cap of 1600 works
  // from above, so a change far below 0 keeps its sign and stops at the int minimum.
  for (const GaussCase& c : gaussCases) {
    GaussFilterValues v;
    ASSERT_TRUE(ComputeGaussFilter(c.target, c.from, c.remaining, c.total, &v)) << c.target;
    EXPECT_EQ(v.width, c.width) << c.target;
    EXPECT_EQ(v.strength, c.strength) << c.target;
  }
}

TEST_F(ToneFilterTest, StagesFilterTheEffectScreenOnlyWhileTheFiltersAreOn) {
  ScopedScreenSettings settings({});
  ScopedRecordingGraphics graphics(640, 480);
  Zere_System sys;
  sys.ApplyScreenFilters(0);
  EXPECT_EQ(platform::GetDrawTarget(), platform::BACK_BUFFER) << "filters off: the frame goes to the back buffer";
  // Drops the calls of stage 0, so that the next check sees just what stages 1 and 2 add.
  platform::ClearRecordedGraphicsCalls();
  sys.ApplyScreenFilters(1);
  sys.ApplyScreenFilters(2);
  EXPECT_TRUE(platform::RecordedGraphicsCalls().empty()) << "filters off: stages 1 and 2 do nothing";

  sys.filtersEnabled = 1;
  // Index 0 is the mode of stage 1 and index 1 that of stage 2, so the hue of 200 wraps to -160 in
  // stage 1 while stage 2 runs in absolute mode.
  sys.filterHueType = {0, 1};
  sys.filterHsb1 = {200, 10, 20};
  sys.filterGauss2 = 3;
  sys.ApplyScreenFilters(0);
  // -1 stands for no effect screen, and the draw target checks below need a real one.
  ASSERT_NE(sys.effectScreen, -1);
  EXPECT_EQ(platform::GetDrawTarget(), sys.effectScreen);
  platform::ClearRecordedGraphicsCalls();
  sys.ApplyScreenFilters(1);
  auto hsb = CallsNamed("FilterHsb");
  ASSERT_EQ(hsb.size(), 1u);
  EXPECT_EQ(hsb[0].image, sys.effectScreen);
  EXPECT_EQ(hsb[0].args, (std::vector<double>{0, -160, 10, 20}));
  EXPECT_TRUE(CallsNamed("FilterGauss").empty()) << "stage 1 has no blur";
  platform::ClearRecordedGraphicsCalls();
  sys.ApplyScreenFilters(2);
  hsb = CallsNamed("FilterHsb");
  ASSERT_EQ(hsb.size(), 1u) << "stage 2's absolute hue mode always applies";
  EXPECT_EQ(hsb[0].args, (std::vector<double>{1, 0, 0, 0}));
  const auto gauss = CallsNamed("FilterGauss");
  ASSERT_EQ(gauss.size(), 1u);
  // Width, then strength: the stored 3 times 100.
  EXPECT_EQ(gauss[0].args, (std::vector<double>{8, 300}));
  const auto draws = CallsNamed("DrawImage");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].image, sys.effectScreen);
  // The recorded state is that at the time of the draw, so this shows that the target was switched
  // before the copy; the next check shows that it stays switched.
  EXPECT_EQ(draws[0].state.target, platform::BACK_BUFFER);
  EXPECT_EQ(platform::GetDrawTarget(), platform::BACK_BUFFER);
}

TEST_F(ToneFilterTest, FiltersOnWithAnotherValueStillShowTheFrame) {
  // Any nonzero value sends the frame to the effect screen; only 1 filters it, and the frame must still
  // reach the back buffer.
  ScopedScreenSettings settings({});
  ScopedRecordingGraphics graphics(640, 480);
  Zere_System sys;
  sys.filtersEnabled = 2;
  // These settings would filter if filtersEnabled were 1, so the missing filter calls below come
  // from the value 2.
  sys.filterHsb1 = {30, 0, 0};
  sys.filterGauss2 = 3;
  sys.ApplyScreenFilters(0);
  ASSERT_NE(sys.effectScreen, -1);
  EXPECT_EQ(platform::GetDrawTarget(), sys.effectScreen);
  platform::ClearRecordedGraphicsCalls();
  sys.ApplyScreenFilters(1);
  sys.ApplyScreenFilters(2);
  EXPECT_TRUE(CallsNamed("FilterHsb").empty());
  EXPECT_TRUE(CallsNamed("FilterGauss").empty());
  const auto draws = CallsNamed("DrawImage");
  ASSERT_EQ(draws.size(), 1u) << "the unfiltered frame is copied to the back buffer";
  EXPECT_EQ(draws[0].image, sys.effectScreen);
  EXPECT_EQ(draws[0].state.target, platform::BACK_BUFFER);
  EXPECT_EQ(platform::GetDrawTarget(), platform::BACK_BUFFER);
}

TEST_F(ToneFilterTest, ChangeCountersFallByOneFramePerUpdate) {
  ScreenSettings s;
  // A step above 1 tells the two ways of counting apart: three updates by gFrameStep would use up
  // the 5 frames of the blur, while 1 per update leaves 2.
  s.frameStep = 3;
  ScopedScreenSettings settings(s);
  Zere_System sys;
  sys.filterHsb1Remaining = 2;
  sys.filterGauss2Remaining = 5;
  sys.UpdateScreenEffects();
  EXPECT_EQ(sys.filterHsb1Remaining, 2) << "nothing counts while the filters are off";
  sys.filtersEnabled = 1;
  for (int i = 0; i < 3; ++i) sys.UpdateScreenEffects();
  EXPECT_EQ(sys.filterHsb1Remaining, 0) << "not below 0";
  EXPECT_EQ(sys.filterGauss2Remaining, 2) << "1 per frame, not gFrameStep";
}

}  // namespace
