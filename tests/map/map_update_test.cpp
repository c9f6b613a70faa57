// The live map's frame: scrolls, the shake, the screen pan/zoom and the frame counter, with the worked
// numbers of each.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "data/basic_data.h"
#include "map/zere_map.h"
#include "small_map.h"
#include "state/startup_globals.h"

namespace {

// Drives the live map's per-frame update and checks the fields it leaves on gMap. The tests start
// a motion through a Start call, or by writing the shake fields directly, then run Update and
// compare the origin, offset, zoom or counter with integer results worked out by hand. Scroll
// distances and display origins are in quarter pixels, so a 32-pixel tile is 128 units. The
// fixture sets the tile size that scales the shake's pixel offset, and puts the global gFrameStep
// back to 1 because the shake test changes it.
class MapUpdateTest : public test::MapTest {
 protected:
  MapUpdateTest() { gBasicData.bytes[BYTE_TILE_SIZE] = 32; }
  ~MapUpdateTest() override { gFrameStep = 1; }
};

// One speed along the straight line is split by each axis's part of the distance. For (300, 400)
// the line is 500 long and speed 3 is worth 16 quarter pixels a frame: 300 * 16 / 500 = 9.6 is cut
// to 9 and 400 * 16 / 500 = 12.8 to 12. An axis with nothing to cover still gets 1.
TEST_F(MapUpdateTest, ScrollSpeedsFollowTheStraightLine) {
  const struct {
    int32_t dx, dy, speed;
    int32_t speedX, speedY;
  } cases[] = {
      {0, 640, 8, 1, 40960},  // at once: the main axis gets more than the whole distance
      {0, 640, 0, 1, 2},      {300, 400, 3, 9, 12}, {-300, -400, 3, 9, 12},
      {640, 0, 7, 256, 1},    {640, 0, 9, 512, 1},  {640, 0, 15, 32768, 1},
      {0, 0, 4, 1, 1},  // no distance: both axes crawl at 1
  };
  for (const auto& c : cases) {
    gMap.StartScroll(c.dx, c.dy, c.speed);
    EXPECT_EQ(gMap.scrollSpeedX, c.speedX) << c.dx << "," << c.dy << " speed " << c.speed;
    EXPECT_EQ(gMap.scrollSpeedY, c.speedY) << c.dx << "," << c.dy << " speed " << c.speed;
    // A distance of 0 counts as left or up, so a still axis reports 4 or 8. The sign is held here,
    // while the rest is a positive amount.
    EXPECT_EQ(gMap.scrollDirX, c.dx > 0 ? 6 : 4);
    EXPECT_EQ(gMap.scrollDirY, c.dy > 0 ? 2 : 8);
    EXPECT_EQ(gMap.scrollRestX, std::abs(c.dx));
    EXPECT_EQ(gMap.scrollRestY, std::abs(c.dy));
  }
}

TEST_F(MapUpdateTest, ScrollMovesTheOriginFrameByFrame) {
  test::MakeSmallMap(40, 40);
  gMap.StartScroll(0, 640, 8);
  gMap.Update();
  EXPECT_EQ(gMap.displayY, 640) << "speed 8 moves the whole distance in the first frame";
  EXPECT_EQ(gMap.scrollRestY, 0);

  gMap.displayY = 0;
  gMap.StartScroll(0, 640, 0);
  std::vector<int32_t> origins;
  for (int i = 0; i < 3; ++i) {
    gMap.Update();
    origins.push_back(gMap.displayY);
  }
  EXPECT_EQ(origins, (std::vector<int32_t>{2, 4, 6})) << "speed 0: 2 quarter pixels a frame";
  EXPECT_EQ(gMap.scrollRestY, 634);

  // At 9 and 12 a frame both axes need 34 frames: 33 * 9 = 297 leaves 3, 33 * 12 = 396 leaves 4,
  // and the last move takes just that rest. The six spare frames show that a finished scroll stays
  // put.
  gMap.displayX = gMap.displayY = 1000;
  gMap.StartScroll(300, -400, 3);
  for (int i = 0; i < 40; ++i) gMap.Update();
  EXPECT_EQ(gMap.displayX, 1300);
  EXPECT_EQ(gMap.displayY, 600);
  EXPECT_EQ(gMap.scrollRestX, 0);
  EXPECT_EQ(gMap.scrollRestY, 0);
}

// The far edge is the map's width less the 640-pixel screen: 40 * 32 - 640 = 640 pixels, or 2560
// quarter pixels. With 15 columns the same sum is negative, 480 - 640, and the origin is held at
// 0.
TEST_F(MapUpdateTest, ScrollStopsAtTheEdgesOfAMapThatDoesNotLoop) {
  const struct {
    int32_t width, start, dx;
    int32_t origin;
    const char* what;
  } cases[] = {
      {40, 100, -4000, 0, "left stops at 0"},
      {40, 4000, 4000, (40 * 32 - 640) * 4, "right stops at the far edge"},
      {15, 0, 4000, 0, "a map narrower than the screen stays at 0"},
  };
  for (const auto& c : cases) {
    test::MakeSmallMap(c.width, 40);
    gMap.displayX = c.start;
    gMap.StartScroll(c.dx, 0, 8);
    gMap.Update();
    EXPECT_EQ(gMap.displayX, c.origin) << c.what;
  }
}

TEST_F(MapUpdateTest, ScrollOnALoopingMapGrowsRightAndWrapsLeft) {
  test::MakeSmallMap(40, 40, true, true);
  // 40 tiles make m = 5120. Going right, 5020 + 400 = 5420 is kept beyond m; going left, 100 - 400
  // = -300 comes back as 4820. A reader of displayX on a looping map has to expect values above m.
  const int32_t m = 40 * 32 * 4;
  gMap.displayX = m - 100;
  gMap.StartScroll(400, 0, 8);
  gMap.Update();
  EXPECT_EQ(gMap.displayX, m + 300) << "right grows past the map's width";
  gMap.displayX = 100;
  gMap.StartScroll(-400, 0, 8);
  gMap.Update();
  EXPECT_EQ(gMap.displayX, m - 300) << "left wraps into the map";
  gMap.displayY = 50;
  gMap.StartScroll(0, -100, 8);
  gMap.Update();
  EXPECT_EQ(gMap.displayY, m - 50) << "up wraps the same way";
}

// Offsets of the horizontal shake over the first frames.
std::vector<int32_t> ShakeOffsets(int frames) {
  std::vector<int32_t> out;
  for (int i = 0; i < frames; ++i) {
    gMap.Update();
    out.push_back(gMap.shakeOffsetX);
  }
  return out;
}

// The fields hold powers of two, not the digits: digit 1 gives power 2, digit 2 gives speed 4. The
// countdown is one more than the duration, so a duration of 9 reaches 0 after 10 updates.
void StartShake(int32_t powerDigit, int32_t speedDigit, int32_t duration) {
  gMap.shakePowerX = 1 << powerDigit;
  gMap.shakeSpeedX = 1 << speedDigit;
  gMap.shakeFramesX = duration + 1;
  gMap.shakeDirX = 1;
}

TEST_F(MapUpdateTest, ShakeSwingsBetweenItsTurnsAndEndsOnTheCentreLine) {
  // The offset moves first and the turn is decided afterwards, so it overshoots to 306 before it
  // heads back.
  StartShake(1, 2, 9);
  EXPECT_EQ(ShakeOffsets(8), (std::vector<int32_t>{51, 102, 153, 204, 255, 306, 255, 204}))
      << "power 2 and speed 4 move 51 a frame and turn past 256";
  EXPECT_EQ(gMap.shakePixelsX, 32 * 204 / 2048) << "tile size 32";
  // These updates take the offset from 204 to 102 and the countdown to 0. The swing is not cut
  // there: 102 goes on to 51, then to 0, and rests.
  gMap.Update();
  gMap.Update();
  EXPECT_EQ(gMap.shakeFramesX, 0);
  EXPECT_EQ(ShakeOffsets(3), (std::vector<int32_t>{51, 0, 0})) << "runs out at the first zero crossing";
  EXPECT_EQ(gMap.shakePixelsX, 0);

  gMap.shakeOffsetX = 0;
  gFrameStep = 2;
  StartShake(1, 2, 9);
  EXPECT_EQ(ShakeOffsets(2), (std::vector<int32_t>{25, 50})) << "gFrameStep 2 moves half as far";
}

TEST_F(MapUpdateTest, ShakeOfOneHundredThousandFramesIsEndlessUntilStopped) {
  StartShake(0, 0, 99999);
  for (int i = 0; i < 500; ++i) gMap.Update();
  EXPECT_EQ(gMap.shakeFramesX, 100000);
  gMap.shakeFramesX = 0;  // the stop
  int frames = 0;
  // The cap turns an offset that never settles into a failed check instead of a hang.
  while (gMap.shakeOffsetX != 0 && frames < 1000) {
    gMap.Update();
    ++frames;
  }
  EXPECT_EQ(gMap.shakeOffsetX, 0) << "the offset still runs back to the centre";
}

TEST_F(MapUpdateTest, ShakeOfTheLargestDigitsDoesNotOverflow) {
  // Power and speed are both 32768 here, and their product 2^30 already leaves no room in int32_t
  // for a further factor of 2.
  StartShake(15, 15, 50);
  gMap.Update();
  EXPECT_GT(gMap.shakeOffsetX, 0) << "the first swing goes the shake's way";
  EXPECT_EQ(gMap.shakeDirX, -1);
  gMap.Update();
  EXPECT_LT(gMap.shakeOffsetX, 0) << "and the next one back";
  EXPECT_EQ(gMap.shakePixelsX, int32_t(int64_t{32} * gMap.shakeOffsetX / 2048));
}

TEST_F(MapUpdateTest, PanZoomReachesItsTargetInExactlyItsFrames) {
  gMap.StartPanZoom(320, 240, 200, 30);
  EXPECT_EQ(gMap.panStartX, 320) << "from zoom 100 the centre starts where it goes";
  std::vector<int32_t> zooms;
  for (int i = 0; i < 30; ++i) {
    gMap.Update();
    zooms.push_back(gMap.zoom);
  }
  // The zoom is measured back from the target by the frames left, which makes the last frame
  // exact: 200 - 100 * 29 / 30 = 104 at first, 197 with one frame left, 200 with none.
  EXPECT_EQ(zooms[0], 200 - 100 * 29 / 30);
  EXPECT_EQ(zooms[14], 150);
  EXPECT_EQ(zooms[28], 200 - 100 / 30);
  EXPECT_EQ(zooms[29], 200) << "the target in the 30th update";
  EXPECT_EQ(gMap.zoomStart, gMap.zoomTarget);
  EXPECT_EQ(gMap.panFramesLeft, 0);

  gMap.StartPanZoom(0, 0, 100, 10);
  EXPECT_EQ(gMap.panStartX, 320) << "from a zoom of 200 the centre starts where it is";
  for (int i = 0; i < 5; ++i) gMap.Update();
  EXPECT_EQ(gMap.panX, 160);
  EXPECT_EQ(gMap.zoom, 150);

  // Replaces a pan that is only half done, with 5 of its 10 frames left.
  gMap.StartPanZoom(10, 20, 0, 0);
  gMap.Update();
  EXPECT_EQ(gMap.zoom, 1) << "zoom 0 zooms to 1 percent, a length of 0 jumps";
  EXPECT_EQ(gMap.panX, 10);
  EXPECT_EQ(gMap.panY, 20);
}

TEST_F(MapUpdateTest, FrameCounterWraps) {
  gMap.frameCounter = 2399999;
  gMap.Update();
  EXPECT_EQ(gMap.frameCounter, 0);
  gMap.Update();
  EXPECT_EQ(gMap.frameCounter, 1);
}

}  // namespace
