/*
 * Checks when TakeScreenSnapshot captures the screen and how long the resulting images live.
 * Argument 1 takes the map snapshot, 2 the full-screen one, and 99 remakes images from the soft
 * images already held. The tests work on gSystem, and UpdateScreenEffects marks the step to a new
 * frame, which lifts the limit of one capture per frame.
 */
#include <gtest/gtest.h>

#include "platform/graphics/image.h"
#include "platform/graphics/screen.h"
#include "recorded_draws.h"
#include "screen_settings.h"
#include "support/fresh_game.h"

namespace {

using test::ScopedRecordingGraphics;
using test::ScopedScreenSettings;

class SnapshotTest : public test::FreshGameTest {
 protected:
  // Declared before graphics_, so the recorder starts on the reset game and is gone before the
  // game state is reset again.
  ScopedScreenSettings settings_{{}};
  ScopedRecordingGraphics graphics_{640, 480};
};

TEST_F(SnapshotTest, MapSnapshotIsTakenWhenMissingOrRequestedOncePerFrame) {
  Zere_System& sys = gSystem;
  EXPECT_EQ(sys.TakeScreenSnapshot(1), 1) << "none exists yet";
  const int firstImage = sys.mapSnapshotImage;
  const int soft = sys.mapSnapshotSoft;
  ASSERT_TRUE(platform::IsImage(firstImage));
  int w = 0, h = 0;
  ASSERT_TRUE(platform::GetSoftImageSize(soft, &w, &h));
  // Joins both sizes into one number, 640480, so one check covers width and height.
  EXPECT_EQ(w * 1000 + h, 640 * 1000 + 480);
  EXPECT_EQ(sys.TakeScreenSnapshot(1), 0) << "one exists and none was requested";
  sys.mapSnapshotRequested = 1;
  EXPECT_EQ(sys.TakeScreenSnapshot(1), 0) << "already taken in this frame";
  sys.UpdateScreenEffects();
  // No new request is made here: the one refused above stays set until a capture serves it.
  EXPECT_EQ(sys.TakeScreenSnapshot(1), 1) << "requested in a new frame";
  EXPECT_EQ(sys.mapSnapshotRequested, 0);
  EXPECT_EQ(sys.mapSnapshotSoft, soft) << "the soft image is reused";
  EXPECT_FALSE(platform::IsImage(firstImage)) << "the old snapshot image is deleted";
  EXPECT_TRUE(platform::IsImage(sys.mapSnapshotImage));
}

TEST_F(SnapshotTest, TwoScreenshotPicturesInOneFrameCaptureOnce) {
  Zere_System& sys = gSystem;
  int captures = 0;
  for (int picture = 0; picture < 2; ++picture) {
    sys.fullSnapshotRequested = 1;  // what showing a "<SCREENSHOT>" picture does
    captures += sys.TakeScreenSnapshot(2);
  }
  EXPECT_EQ(captures, 1);
  EXPECT_EQ(test::CallsNamed("CaptureDrawTargetToSoftImage").size(), 1u);
  sys.UpdateScreenEffects();
  sys.fullSnapshotRequested = 1;
  EXPECT_EQ(sys.TakeScreenSnapshot(2), 1) << "the next frame captures again";
}

TEST_F(SnapshotTest, RebuildRemakesImagesFromSoftImagesAndCopiesLeaveThemAlone) {
  Zere_System& sys = gSystem;
  EXPECT_EQ(sys.TakeScreenSnapshot(99), 0);
  EXPECT_EQ(sys.mapSnapshotImage, -1) << "nothing to rebuild from";
  ASSERT_EQ(sys.TakeScreenSnapshot(1), 1);
  const int before = sys.mapSnapshotImage;
  // A rebuild captures nothing, so it returns 0 even when it makes a new image.
  EXPECT_EQ(sys.TakeScreenSnapshot(99), 0);
  EXPECT_NE(sys.mapSnapshotImage, before);
  EXPECT_TRUE(platform::IsImage(sys.mapSnapshotImage));
  EXPECT_EQ(sys.fullSnapshotImage, -1) << "no full-screen soft image exists";

  { const Zere_System copy = gSystem; }
  EXPECT_NE(platform::SoftImagePixels(sys.mapSnapshotSoft), nullptr)
      << "a copy's destruction must not delete the live record's soft image";
}

TEST_F(SnapshotTest, AssigningToTheLiveRecordReleasesSoftImagesItNoLongerHolds) {
  ASSERT_EQ(gSystem.TakeScreenSnapshot(1), 1);
  const int soft = gSystem.mapSnapshotSoft;
  const Zere_System saved = gSystem;  // a game-state snapshot shares the handle
  gSystem = saved;
  EXPECT_NE(platform::SoftImagePixels(soft), nullptr) << "a record sharing the soft image keeps it alive";
  // The copy in saved still carries the handle, but that does not keep the soft image alive: its
  // life follows gSystem.
  gSystem = Zere_System();
  EXPECT_EQ(platform::SoftImagePixels(soft), nullptr) << "a fresh record at the title restart releases it";
  gSystem = saved;  // loading the snapshot brings back the released handle
  // Steps to a new frame; saved was copied after a capture, so the request below could otherwise
  // be refused as the second in one frame.
  gSystem.UpdateScreenEffects();
  gSystem.mapSnapshotRequested = 1;
  EXPECT_EQ(gSystem.TakeScreenSnapshot(1), 1);
  EXPECT_NE(gSystem.mapSnapshotSoft, soft);
  EXPECT_NE(platform::SoftImagePixels(gSystem.mapSnapshotSoft), nullptr) << "a new soft image replaces it";
}

}  // namespace
