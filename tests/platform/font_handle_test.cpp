/*
 * Checks the life of font handles: how they are created, clamped, looked up and deleted, and how
 * the default font's handle follows its settings. The default settings and the handles belong to
 * the whole process, so the fixture saves the four settings before a test, then restores them and
 * deletes every handle after it. Without that, a size or face set in one test would change what
 * the next one measures.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/font/font.h"

namespace {

class FontHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    face_ = platform::GetDefaultFontFace();
    size_ = platform::GetDefaultFontSize();
    thickness_ = platform::GetDefaultFontThickness();
    type_ = platform::GetDefaultFontType();
  }
  // Runs after a fatal assertion as well, so handles of a test that stopped halfway are deleted
  // too.
  void TearDown() override {
    platform::SetDefaultFontFace(face_);
    platform::SetDefaultFontSize(size_);
    platform::SetDefaultFontThickness(thickness_);
    platform::SetDefaultFontType(type_);
    platform::DeleteAllFontHandles();
  }

 private:
  std::string face_;
  int size_ = 0, thickness_ = 0, type_ = 0;
};

TEST_F(FontHandleTest, HandlesAreValidUntilDeletedAndNeverReused) {
  // Holds the numbers given so far. Each earlier handle is already deleted when the next is made,
  // so a recycled number would make the insert fail.
  std::set<int> seen;
  for (int i = 0; i < 5; ++i) {
    int handle = platform::CreateFontHandle("IPAGothic", 12 + i, 5, platform::FONT_TYPE_NORMAL);
    ASSERT_GE(handle, 1) << "a created handle is a positive number";
    EXPECT_TRUE(seen.insert(handle).second) << "handle " << handle << " was given twice";
    EXPECT_EQ(platform::IsFontHandleValid(handle), 1);
    EXPECT_EQ(platform::DeleteFontHandle(handle), 1);
    EXPECT_EQ(platform::IsFontHandleValid(handle), 0) << "a deleted handle stays invalid";
    EXPECT_EQ(platform::DeleteFontHandle(handle), 0) << "a second delete fails";
  }
  int a = platform::CreateFontHandle("IPAGothic", 16, 5, platform::FONT_TYPE_EDGE, 2);
  int b = platform::CreateFontHandle(platform::FAKE_FIXED_FONT_FACE, 16, 5, platform::FONT_TYPE_NORMAL);
  EXPECT_EQ(platform::DeleteAllFontHandles(), 1);
  for (int handle : {a, b}) {
    EXPECT_EQ(platform::IsFontHandleValid(handle), 0);
    EXPECT_EQ(platform::IsFontHandleCachedToTexture(handle), 0);
    // The -1 tells a dead handle from an empty string, which measures 0 on a live one.
    EXPECT_EQ(platform::GetStringWidth(handle, "abc"), -1) << "a dead handle measures nothing";
    EXPECT_EQ(platform::GetCharAdvance(handle, U'a'), -1);
  }
  for (int handle : {-1, 0, 999999}) EXPECT_EQ(platform::IsFontHandleValid(handle), 0) << handle;
}

TEST_F(FontHandleTest, CreationClampsItsArguments) {
  struct Case {
    int size, thickness, type, edge;
    // A wanted size or thickness of -1 means the default font's value, read when the case is
    // checked; a wanted edge is taken as written.
    int wantSize, wantThickness, wantEdge;
  } cases[] = {
      {16, 5, platform::FONT_TYPE_NORMAL, 4, 16, 5, 0},             // edge ignored without an edged type
      {16, 5, platform::FONT_TYPE_EDGE, -1, 16, 5, 1},              // default edge size
      {16, 5, platform::FONT_TYPE_ANTIALIASING_EDGE_8X8, 30, 16, 5, 9},
      {0, -3, platform::FONT_TYPE_EDGE, 9, 1, -1, 9},               // thickness -1 = default font's
      {5000, 99, platform::FONT_TYPE_ANTIALIASING_8X8, 1, platform::MAX_FONT_SIZE, 9, 0},
      {-1, 2, platform::FONT_TYPE_NORMAL, 1, -1, 2, 0},             // size -1 = default font's
  };
  // Traced for the fifth case: size 5000 comes down to MAX_FONT_SIZE, thickness 99 to 9, and edge
  // 1 becomes 0 because the type has no edge. The fourth raises size 0 to 1 and keeps edge 9, the
  // largest.
  for (const Case& c : cases) {
    int handle = platform::CreateFontHandle(platform::FAKE_FIXED_FONT_FACE, c.size, c.thickness, c.type, c.edge);
    ASSERT_NE(handle, -1);
    int wantSize = c.wantSize == -1 ? platform::GetDefaultFontSize() : c.wantSize;
    int wantThickness = c.wantThickness == -1 ? platform::GetDefaultFontThickness() : c.wantThickness;
    EXPECT_EQ(platform::GetFontHandleSize(handle), wantSize) << "size " << c.size;
    EXPECT_EQ(platform::GetFontHandleThickness(handle), wantThickness) << "thickness " << c.thickness;
    EXPECT_EQ(platform::GetFontHandleEdgeSize(handle), c.wantEdge) << "type " << c.type << " edge " << c.edge;
    EXPECT_EQ(platform::GetFontHandleType(handle), c.type);
  }
}

TEST_F(FontHandleTest, DefaultFontFollowsItsSettings) {
  platform::SetDefaultFontFace(platform::FAKE_FIXED_FONT_FACE);
  platform::SetDefaultFontSize(10);
  platform::SetDefaultFontThickness(5);
  platform::SetDefaultFontType(platform::FONT_TYPE_ANTIALIASING_8X8);
  int first = platform::GetDefaultFontHandle();
  ASSERT_NE(first, -1);
  EXPECT_EQ(platform::GetDefaultFontHandle(), first) << "the default handle is made once";
  EXPECT_EQ(platform::GetFontHandleSize(first), 10);
  EXPECT_EQ(platform::GetDefaultFontType(), platform::FONT_TYPE_ANTIALIASING_8X8);
  EXPECT_EQ(platform::GetDefaultFontThickness(), 5);

  // Only the size changes, so the second handle still has the fake face, which the width below
  // depends on.
  platform::SetDefaultFontSize(20);
  EXPECT_EQ(platform::IsFontHandleValid(first), 0) << "a changed setting replaces the default handle";
  int second = platform::GetDefaultFontHandle();
  EXPECT_NE(second, first);
  EXPECT_EQ(platform::GetFontHandleSize(second), 20);
  // Two Latin letters of half the size each: 2 * 10 = 20.
  EXPECT_EQ(platform::GetStringWidth(second, "ab"), 20);

  platform::DeleteAllFontHandles();
  EXPECT_EQ(platform::IsFontHandleValid(second), 0);
  EXPECT_NE(platform::GetDefaultFontHandle(), -1) << "deleting every handle leaves the default font usable";
}

}  // namespace
