// What the end of the run releases goes with no memory left: a release never needs new memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "support/allocation_limit.h"
#include "support/fresh_game.h"
#include "text/choice_window.h"

namespace {

class ReleaseWithoutMemoryTest : public test::FreshGameTest {};

// A choice window's skin cells and images on the atlas, one by one and all at once; with memory back the
// freed room is used again.
TEST_F(ReleaseWithoutMemoryTest, ImagesGoWithNoMemoryLeft) {
  platform::UseRecordingGraphics();
  platform::KeepRecordedGraphicsCalls(false);
  const std::vector<uint8_t> pixels(32 * 32 * 4, 200);
  const int skin = platform::CreateImageFromPixels(pixels.data(), 32, 32);
  ASSERT_GE(skin, 0);
  Zere_ChoiceWindow window;
  ASSERT_EQ(platform::SplitImageByCount(skin, 3, 3, &window.skinCells), 1);
  std::vector<int> others;
  for (int i = 0; i < 4; ++i) others.push_back(platform::CreateImageFromPixels(pixels.data(), 16, 16));
  size_t refused = 0;
  {
    test::RefuseFromNowOn refusal;
    EXPECT_NO_THROW(window.FreeImages());
    EXPECT_NO_THROW(platform::DeleteImage(skin));
    EXPECT_NO_THROW(platform::DeleteImage(others[1]));
    EXPECT_NO_THROW(platform::DeleteAllImages());
    refused = refusal.Refused();
  }
  EXPECT_EQ(refused, 0u) << "a release asked for memory";
  EXPECT_EQ(platform::ImageHandleCount(), 0);
  const int fresh = platform::CreateImageFromPixels(pixels.data(), 32, 32);
  EXPECT_GE(fresh, 0) << "an image made after the releases";
  int width = 0, height = 0;
  EXPECT_EQ(platform::GetImageSize(fresh, &width, &height), 1);
  EXPECT_EQ(width, 32);
  platform::DeleteAllImages();
}

}  // namespace
