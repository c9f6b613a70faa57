// The recording backend: what a subsystem draws is recorded with the state it was drawn under.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics_fixtures.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/graphics/mask.h"
#include "platform/graphics/recording.h"
#include "platform/graphics/screen.h"
#include "platform/window.h"

namespace {

// Every test has a white 8 x 8 image ready and starts with an empty record, so index 0 is the
// first call the test itself causes.
class GraphicsRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UseRecordingGraphics(320, 240);
    const std::vector<uint8_t> px = test::SolidPixels(8, 8, {255, 255, 255, 255});
    image_ = platform::CreateImageFromPixels(px.data(), 8, 8);
    // Must come after the image is created, or calls made during the set-up could shift the
    // positions that the tests look up.
    platform::ClearRecordedGraphicsCalls();
  }
  void TearDown() override { platform::UseGlGraphics(); }
  int image_ = -1;
};

TEST_F(GraphicsRecordingTest, DrawsAreRecordedWithTheirArgumentsAndState) {
  platform::SetBlendMode(platform::BLEND_ADD, 128);
  // Blue is given as 300 to go past the limit on purpose; the recorded state must show 255.
  platform::SetDrawBrightness(10, 20, 300);
  platform::SetSamplingMode(platform::SAMPLING_BILINEAR);
  EXPECT_EQ(platform::DrawRotated(100.5f, 50, 2.0, M_PI / 2, image_, true), 1);
  // The three setters above leave no entries of their own; they show up only in the state stored
  // with the draw.
  ASSERT_EQ(platform::RecordedGraphicsCalls().size(), 1u);
  const platform::RecordedCall& call = platform::RecordedGraphicsCalls()[0];
  EXPECT_EQ(call.name, "DrawRotated");
  EXPECT_EQ(call.image, image_);
  // The image handle has its own field and is not repeated among the arguments, and the
  // transparency flag is stored as 1. Exact comparison holds because 100.5 has an exact float
  // value.
  EXPECT_EQ(call.args, (std::vector<double>{100.5, 50, 2.0, M_PI / 2, 1}));
  EXPECT_EQ(call.state.blendMode, platform::BLEND_ADD);
  EXPECT_EQ(call.state.blendParam, 128);
  EXPECT_EQ(call.state.red, 10);
  EXPECT_EQ(call.state.blue, 255) << "brightness is clamped to 255";
  EXPECT_EQ(call.state.sampling, platform::SAMPLING_BILINEAR);
  EXPECT_EQ(call.state.target, platform::BACK_BUFFER);
}

TEST_F(GraphicsRecordingTest, TargetAndMaskStateFollowTheCalls) {
  int screen = platform::MakeScreen(32, 32, true);
  ASSERT_EQ(platform::SetDrawTarget(screen), 1);
  EXPECT_EQ(platform::SetDrawTarget(image_), 0) << "a plain image is no draw target";
  // The left 16 of 32 columns are refused, while the derived image below spans the full 32 x 32
  // and is accepted.
  EXPECT_EQ(platform::SetDrawTarget(platform::DeriveImage(0, 0, 16, 32, screen)), 0) << "part of a screen";
  const int whole = platform::DeriveImage(0, 0, 32, 32, screen);
  EXPECT_EQ(platform::SetDrawTarget(whole), 1) << "all of a screen";
  ASSERT_EQ(platform::CreateMaskScreen(), 1);
  platform::SetUseMask(true);
  platform::DrawBox(0, 0, 4, 4, platform::MakeColor(1, 2, 3), true);
  // Changes the target after the box was drawn, so the check on the box below also proves that its
  // state was copied at the time of the draw.
  platform::SetDrawTarget(platform::BACK_BUFFER);
  platform::FlipScreen();
  std::vector<std::string> names;
  for (const auto& c : platform::RecordedGraphicsCalls()) names.push_back(c.name);
  // The two refused SetDrawTarget calls are in the list as well, so a call is recorded even when
  // it fails. SetUseMask is absent, since it is seen through the state of later draws.
  ASSERT_EQ(names, (std::vector<std::string>{"MakeScreen", "SetDrawTarget", "SetDrawTarget", "DeriveImage",
                                             "SetDrawTarget", "DeriveImage", "SetDrawTarget", "CreateMaskScreen",
                                             "DrawBox", "SetDrawTarget", "FlipScreen"}));
  // Index 8 is the DrawBox entry in the list above; adding a recorded call before it means
  // changing this number.
  const platform::RecordedCall& box = platform::RecordedGraphicsCalls()[8];
  EXPECT_EQ(box.state.target, whole);
  EXPECT_TRUE(box.state.useMask);
  // The four corner values come first, so the colour is argument 4, with red in the high byte:
  // MakeColor(1, 2, 3) is 0x010203.
  EXPECT_EQ(box.args[4], double(0x010203));
}

TEST_F(GraphicsRecordingTest, CaptureReadsTheClearedBackBuffer) {
  platform::ClearBackBuffer(30, 60, 90);
  // The capture needs an existing soft image to write into, here of the same 4 x 4 size as the
  // captured area.
  int soft = platform::MakeSoftImage(4, 4);
  ASSERT_EQ(platform::CaptureDrawTargetToSoftImage(0, 0, 4, 4, soft), 1);
  const std::vector<uint8_t>* px = platform::SoftImagePixels(soft);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ((*px)[0], 30);
  EXPECT_EQ((*px)[1], 60);
  EXPECT_EQ((*px)[2], 90);
  EXPECT_EQ((*px)[3], 255) << "the back buffer is opaque";
  int image = platform::CreateImageFromSoftImage(soft);
  int w = 0, h = 0;
  EXPECT_EQ(platform::GetImageSize(image, &w, &h), 1);
  EXPECT_EQ(w, 4);
  std::vector<uint8_t> rgba;
  // The same w and h are reused, so the 4 x 4 of the small image must be overwritten with the size
  // of the whole screen.
  EXPECT_TRUE(platform::ReadBackBuffer(&rgba, &w, &h));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
}

TEST_F(GraphicsRecordingTest, BadHandlesDrawNothingAndFail) {
  EXPECT_EQ(platform::DrawImage(0, 0, 9999, true), 0);
  // The source starts at (4, 4) and is 8 x 8, so it would reach 12 in an image of 8.
  EXPECT_EQ(platform::DrawImageRect(0, 0, 4, 4, 8, 8, image_, true), 0) << "source past the image";
  EXPECT_EQ(platform::DrawTiled(0, 0, 100, 100, image_, 0, 0, 0.0, 0, true), 0) << "zero scale";
  // At scale 0.01 a tile of 8 pixels is 0.08 pixels wide, which would take 1250000 tiles along
  // each side.
  EXPECT_EQ(platform::DrawTiled(0, 0, 100000, 100000, image_, 0, 0, 0.01, 0, true), 0) << "too many tiles";
  EXPECT_EQ(platform::SetBlendMode(7, 255), 0);
  EXPECT_EQ(platform::SetSamplingMode(5), 0);
}

}  // namespace
