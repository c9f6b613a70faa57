// Command 150's shows: kinds, ranges in either order, zoom modes, colours from variables, the blend word and
// the four-corner form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/png_writer.h"
#include "authoring/temp_game_folder.h"
#include "data/basic_data.h"
#include "interpreter/interpreter_harness.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "platform/graphics/recording.h"
#include "state/startup_globals.h"

namespace {

using test::Command;
using test::Program;

constexpr int32_t kRange = 1 << 24;
// The kind sits in the option from bit 4: 0 shows an image file, 2 a string and 3 a window. A
// window drawn as <SQUARE> needs no file, which keeps most tests here free of images.
constexpr int32_t kWindowKind = 3 << 4;

// Each test starts with no pictures, an empty image cache and graphics calls that are recorded
// rather than drawn, then runs one show command and reads the resulting picture.
class PictureShowCommandTest : public test::InterpreterTest {
 protected:
  PictureShowCommandTest() {
    platform::UseRecordingGraphics(640, 480);
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    gDataPath = folder_.Path();
    // A 32 by 32 image needs 32 * 32 * 4 = 4096 bytes in RGBA. The data path points at this
    // folder, so a command can name the file simply as a.png.
    folder_.WriteFile("a.png", test::EncodePng(std::vector<uint8_t>(32 * 32 * 4, 90), 32, 32, test::PngLayout::kRgba));
  }
  // Pictures and cached images go first, while the recording graphics they were made with are
  // still in use; only then does the GL backend return.
  ~PictureShowCommandTest() override {
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    platform::UseGlGraphics();
  }
  // Arguments 0..25 of a show: option, number, frames, split, pattern, opacity, X, Y, zoom, angle, colour,
  // delay, end.
  static std::vector<int32_t> ShowArgs(int32_t option, int32_t number, int32_t end) {
    std::vector<int32_t> a(26, 0);
    a[0] = 150, a[1] = option, a[2] = number, a[3] = 0, a[4] = 30, a[5] = 20, a[6] = 1, a[7] = 255;
    // Position 40, 50 and zoom 100. The split in arguments 4 and 5 pushes pattern and opacity to 6
    // and 7, but from X onwards the places match those of a move.
    a[8] = 40, a[9] = 50, a[10] = 100, a[13] = 0x646464, a[15] = end;
    return a;
  }
  static Zere_Picture& Pic(size_t i) { return gPictures.pictures[i]; }
  // As a member it exists before the constructor body writes the image and outlives the destructor
  // body.
  test::TempGameFolder folder_;
};

TEST_F(PictureShowCommandTest, ARangeGivenBackwardsShowsItInOrder) {
  // Number 10 with end 5 creates six pictures in rising order; the last argument, 3, is the map
  // event that showMapEvent must record.
  RunMain(Program({Command(ShowArgs(kWindowKind | kRange, 10, 5), 0, {"<SQUARE>"})}), 1, 3);
  std::vector<int32_t> numbers;
  for (const Zere_Picture& p : gPictures.pictures) numbers.push_back(p.number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Pic(0).shapeKind, 0);
  EXPECT_EQ(Pic(0).splitX, 30);
  EXPECT_EQ(Pic(0).showMapEvent, 3);
}

TEST_F(PictureShowCommandTest, ZoomModesColoursAndTheBlendWord) {
  struct Case {
    const char* what;
    int32_t option;
    std::vector<std::pair<size_t, int32_t>> args;
    double zoomX, zoomY;
    // Blend comes from bit 8 of the option, the scroll link from bit 25 and tiling from bit 27. In
    // the last case both flags are set, and only tiling comes out as 1.
    int32_t tintR, tintG, tintB, blend, scrollLinked, tiling;
  } cases[] = {
      {"zoom mode 1 sets the vertical zoom", 1 << 20, {{10, 200}}, 100, 200, 0, 0, 0, 0, 0, 0},
      {"zoom mode 2 the horizontal one", 2 << 20, {{10, 200}}, 200, 100, 0, 0, 0, 0, 0, 0},
      {"zoom mode 3 takes argument 19", 3 << 20, {{10, 50}, {19, 70}}, 50, 70, 0, 0, 0, 0, 0, 0},
      {"colour from variables, clamped", 0, {{13, 0x2000000}, {16, 2000000}, {17, 2000001}, {18, 100}}, 100, 100,
       254, -254, 0, 0, 0, 0},
      {"blend and scroll link", (2 << 8) | (1 << 25), {}, 100, 100, 0, 0, 0, 2, 1, 0},
      {"tiling wins over the scroll link", (4 << 8) | (1 << 25) | (1 << 27), {}, 100, 100, 0, 0, 0, 4, 0, 1},
  };
  gVariables.SetValue(2000000, 300);
  gVariables.SetValue(2000001, -5);
  for (const Case& c : cases) {
    // Without an empty list the show would reuse picture 1 and could keep the zoom or flags of the
    // case before.
    gPictures = PictureList();
    std::vector<int32_t> a = ShowArgs(kWindowKind | c.option, 1, 0);
    for (auto [n, v] : c.args) a[n] = v;
    RunMain(Program({Command(a, 0, {"<SQUARE>"})}));
    ASSERT_EQ(gPictures.pictures.size(), 1u) << c.what;
    const Zere_Picture& p = Pic(0);
    EXPECT_EQ(p.zoomX, c.zoomX) << c.what;
    EXPECT_EQ(p.zoomY, c.zoomY) << c.what;
    EXPECT_EQ(std::vector<int32_t>({p.tintR, p.tintG, p.tintB}), std::vector<int32_t>({c.tintR, c.tintG, c.tintB}))
        << c.what;
    EXPECT_EQ(std::vector<int32_t>({p.blend, p.scrollLinked, p.windowTiling}),
              std::vector<int32_t>({c.blend, c.scrollLinked, c.tiling}))
        << c.what;
  }
}

TEST_F(PictureShowCommandTest, ADelayedShowOnlyQueues) {
  std::vector<int32_t> a = ShowArgs(0, 4, 0);
  a[14] = 60;
  RunMain(Program({Command(a, 0, {"a.png"})}));
  ASSERT_EQ(gPictures.pictures.size(), 1u);
  const Zere_Picture& p = Pic(0);
  // The delay of 60 comes first; then follow, among others, the split 30, 20, the position 40, 50,
  // pattern 1, opacity 255, and the zoom of 100 once for each axis.
  EXPECT_EQ(p.queuedInts, (std::vector<std::vector<int32_t>>{
                              {60, 0, 30, 20, 40, 50, 1, 255, 0, 0, 100, 100, 0, 0, 0x646464, 0}}));
  EXPECT_EQ(p.queuedStrings, (std::vector<std::vector<SharedText>>{{"a.png"}}));
  EXPECT_TRUE(p.fileName.empty());
  EXPECT_EQ(p.notShown, 1) << "nothing else changed";
}

TEST_F(PictureShowCommandTest, FourCornerAndStringForms) {
  std::vector<int32_t> a = ShowArgs(1 << 26, 1, 0);
  a[4] = a[5] = 1;
  // Each argument holds its own index, so the expected corners show their source: the first is the
  // normal position 40, 50, the others come from the pairs 20 and 21, 22 and 23, 24 and 25.
  for (size_t k = 20; k < 26; ++k) a[k] = int32_t(k);
  RunMain(Program({Command(a, 0, {"a.png"})}));
  ASSERT_EQ(gPictures.pictures.size(), 1u);
  EXPECT_EQ(Pic(0).fourCorner, 1);
  EXPECT_EQ(Pic(0).cornerX, (std::array<double, 4>{40, 20, 22, 24}));
  EXPECT_EQ(Pic(0).cornerY, (std::array<double, 4>{50, 21, 23, 25}));
  gBasicData.bytes.resize(64);  // the text layout reads the game's settings
  // Shows a string over the same number 1, this time without bit 26, so a corner mode still at 1
  // can only come from the show before.
  RunMain(Program({Command(ShowArgs(2 << 4, 1, 0), 0, {"Hi"})}));
  EXPECT_EQ(Pic(0).isString, 1);
  EXPECT_EQ(Pic(0).fourCorner, 1) << "a string show leaves the corner mode alone";
  EXPECT_FALSE(Pic(0).text.empty());
}

}  // namespace
