#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "files/image_cache.h"
#include "layout_fixture.h"
#include "messages/translate.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "platform/png_file.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/runtime_error_capture.h"
#include "text/control_codes.h"
#include "text/font_cache.h"
#include "text/icon_set.h"
#include "text/inline_image_options.h"
#include "text_fixture.h"

namespace {

using test::Digits3;
using test::Seq;

TEST(InlineImageOptionsTest, GroupsAreReadFromLongEnoughNames) {
  struct Case {
    std::string name;
    InlineImageOptions::Kind kind;
    std::string file;
  } cases[] = {
      {"pic.png", InlineImageOptions::WHOLE, "pic.png"},
      {"<CUT/X5-15/Y2-12>pic.png", InlineImageOptions::CUT, "pic.png"},
      {"<ANIME/X4/Y2/10>a.png", InlineImageOptions::ANIME, "a.png"},
      {"<DIV/X4/Y2/3>a.png", InlineImageOptions::DIV, "a.png"},
      {"<DIV/X1/Y1/1>a", InlineImageOptions::DIV, "a"},
      {"<ANIME/X1/Y1/1>", InlineImageOptions::ANIME, ""},
      {"<ANIME/X1/Y1>a", InlineImageOptions::WHOLE, "<ANIME/X1/Y1>a"},
      {"<CUT/X5/Y2-12>pic.png", InlineImageOptions::WHOLE, "<CUT/X5/Y2-12>pic.png"},  // malformed: a file name
  };
  for (const Case& c : cases) {
    const InlineImageOptions o = ParseInlineImageName(c.name);
    EXPECT_EQ(o.kind, c.kind) << c.name;
    EXPECT_EQ(o.file, c.file) << c.name;
  }
}

TEST(InlineImageOptionsTest, RectanglesOfCutsAnimationCellsAndChosenCells) {
  struct Case {
    std::string name;
    int frame;
    int x, y, w, h;
  } cases[] = {
      {"pic.png", 0, 0, 0, 40, 20},
      {"<CUT/X5-15/Y2-12>p", 0, 5, 2, 10, 10},
      {"<CUT/X30-90/Y0-50>p", 0, 30, 0, 10, 20},  // clamped to the 40 x 20 image
      {"<CUT/X15-5/Y2-12>p", 0, 15, 2, 0, 10},    // turned round: empty
      {"<CUT/X50-60/Y0-10>p", 0, 40, 0, 0, 10},   // outside: empty
      {"<ANIME/X4/Y2/10>p", 57, 10, 10, 10, 10},  // cell 57 / 10 % 8 = 5
      {"<ANIME/X4/Y2/10>p", 80, 0, 0, 10, 10},    // cell 8 % 8 = 0
      {"<ANIME/X4/Y2/0>p", 3, 30, 0, 10, 10},     // a wait below 1 counts as 1
      {"<DIV/X4/Y2/1>p", 0, 0, 0, 10, 10},        // cells count from 1: the top left
      {"<DIV/X4/Y2/0>p", 0, 0, 0, 10, 10},
      {"<DIV/X4/Y2/6>p", 0, 10, 10, 10, 10},
      {"<DIV/X4/Y2/99>p", 0, 30, 10, 10, 10},
      {"<DIV/X0/Y0/1>p", 0, 0, 0, 40, 20},        // at least one cell
      {"<DIV/X80/Y1/20>p", 0, 19, 0, 1, 20},      // cells at least 1 pixel wide
      {"<DIV/X80/Y1/80>p", 0, 40, 0, 0, 20},      // a cell beyond the image is empty
  };
  for (const Case& c : cases) {
    const ImageRect r = InlineImageRect(ParseInlineImageName(c.name), 40, 20, c.frame);
    EXPECT_EQ(std::vector<int>({r.x, r.y, r.width, r.height}), std::vector<int>({c.x, c.y, c.w, c.h})) << c.name;
  }
}

class InlineLayoutTest : public test::TextLayoutTest {
 protected:
  // Draws `text` whole at the origin and returns the stretched image draws (image, x1, y1, x2, y2).
  std::vector<std::vector<double>> Images(TextObject& t) {
    t.LayoutAndDraw(0, 0.0, 1.0, 1.0);
    platform::ClearRecordedGraphicsCalls();
    t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
    std::vector<std::vector<double>> draws;
    for (const platform::RecordedCall& c : platform::RecordedGraphicsCalls()) {
      if (c.name == "DrawStretchedF") draws.push_back({double(c.image), c.args[0], c.args[1], c.args[2], c.args[3]});
    }
    return draws;
  }
  // x of the last glyph drawn.
  double LastGlyphX() {
    const std::vector<test::DrawnGlyph> g = TakeGlyphs();
    return g.empty() ? -1 : g.back().x;
  }
  int MakeIcon(int number, int width, int height) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 255);
    const int image = platform::CreateImageFromPixels(rgba.data(), width, height);
    if (gIconSet.handles.size() <= size_t(number)) gIconSet.handles.resize(size_t(number) + 1, 0);
    gIconSet.widths.resize(ICON_COUNT, 0);
    gIconSet.heights.resize(ICON_COUNT, 0);
    gIconSet.handles[size_t(number)] = image;
    gIconSet.widths[size_t(number)] = width;
    gIconSet.heights[size_t(number)] = height;
    return image;
  }
};

TEST_F(InlineLayoutTest, IconsStandOnTheLineAndMoveThePenByTheirShownWidth) {
  const int icon = MakeIcon(5, 24, 16);
  struct Case {
    std::string codes;
    std::vector<std::vector<double>> draws;
    double nextX;
  } cases[] = {
      {Seq(CODE_ICON, Digits3(5)), {{double(icon), 10, 4, 34, 20}}, 34},
      {Seq(CODE_INLINE_SIZE, Digits3(50)) + Seq(CODE_ICON, Digits3(5)), {{double(icon), 10, 12, 22, 20}}, 22},
      {Seq(CODE_ICON, Digits3(7)), {}, 10},     // no icon 7: nothing shown, the pen stays
      {Seq(CODE_ICON, Digits3(9999)), {}, 10},  // beyond the set
  };
  for (const Case& c : cases) {
    TextObject t = Text("A" + c.codes + "B");
    EXPECT_EQ(Images(t), c.draws) << test::Show(c.codes);
    EXPECT_EQ(LastGlyphX(), c.nextX) << test::Show(c.codes);
  }
}

TEST_F(InlineLayoutTest, SharpIconsDrawWithNearestSamplingAndRestoreTheGameSetting) {
  MakeIcon(1, 8, 8);
  gImageSmoothing = 1;
  platform::SetSamplingMode(platform::SAMPLING_BILINEAR);
  TextObject t = Text(Seq(CODE_ICON_SHARP, Digits3(1)));
  t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  int drawnSampling = -1;
  for (const platform::RecordedCall& c : platform::RecordedGraphicsCalls()) {
    if (c.name == "DrawStretchedF") drawnSampling = c.state.sampling;
  }
  EXPECT_EQ(drawnSampling, platform::SAMPLING_NEAREST);
  EXPECT_EQ(platform::GetSamplingMode(), platform::SAMPLING_BILINEAR);
  t.nearestSampling = 1;
  t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  EXPECT_EQ(platform::GetSamplingMode(), platform::SAMPLING_NEAREST) << "the text object keeps nearest sampling";
  gImageSmoothing = 0;
}

class InlineImageTest : public InlineLayoutTest {
 protected:
  void SetUp() override {
    InlineLayoutTest::SetUp();
    savedDataPath_ = gDataPath;
    gDataPath = game_.PathOf("Data/");
    gImageCache.Clear();
    std::vector<uint8_t> rgba(40 * 20 * 4, 255);
    std::filesystem::create_directories(game_.PathOf("Data"));
    ASSERT_TRUE(platform::WritePngFile(game_.PathOf("Data/pic.png"), rgba.data(), 40, 20));
  }
  void TearDown() override {
    gImageCache.Clear();
    gDataPath = savedDataPath_;
    InlineLayoutTest::TearDown();
  }

  test::TempGameFolder game_;
  std::string savedDataPath_;
};

TEST_F(InlineImageTest, ImagesCutsAndCellsAreDrawnStretchedIntoTheLine) {
  gSystem.frameCounter = 57;
  struct Case {
    std::string name;
    std::vector<double> rect;  // x1, y1, x2, y2; empty when nothing is drawn
    double nextX;
  } cases[] = {
      {"pic.png", {10, 0, 50, 20}, 50},
      {"<CUT/X5-15/Y2-12>pic.png", {10, 10, 20, 20}, 20},
      {"<CUT/X30-90/Y0-50>pic.png", {10, 0, 20, 20}, 20},
      {"<CUT/X15-5/Y2-12>pic.png", {}, 10},
      {"<ANIME/X4/Y2/10>pic.png", {10, 10, 20, 20}, 20},
      {"<DIV/X4/Y2/1>pic.png", {10, 10, 20, 20}, 20},
  };
  for (const Case& c : cases) {
    TextObject t = Text("A" + Seq(CODE_IMAGE) + c.name + "]B");
    const std::vector<std::vector<double>> draws = Images(t);
    ASSERT_EQ(draws.size(), c.rect.empty() ? 0u : 1u) << c.name;
    if (!c.rect.empty()) {
      EXPECT_EQ(std::vector<double>(draws[0].begin() + 1, draws[0].end()), c.rect) << c.name;
    }
    EXPECT_EQ(LastGlyphX(), c.nextX) << c.name;
  }
  const int images = platform::ImageHandleCount();
  TextObject cut = Text("A" + Seq(CODE_IMAGE) + "<DIV/X4/Y2/3>pic.png]");
  Images(cut);
  EXPECT_EQ(platform::ImageHandleCount(), images) << "each cell image is deleted after it is drawn";
}

// Image corners worked by hand for "A", the 40 x 20 image and "B" at the origin (100, 100), h = 20.
// Render scale 100, zoom 2: the rectangle (10, 0)-(50, 20) in text pixels, doubled. Render scale 200: the
// letter is 5 wide at screen scale 1 (scale factor 1) and 10 at screen scale 2 (scale factor 2); the image
// reaches 40 x vertical factor / screen scale to the right, its bottom is vertical factor x 20 / 2 and its
// top 20 above that, all doubled by the zoom; the pen moves on by scale factor x (40 x 2 / screen scale) / 2.
// The angle (cos 0.6, sin 0.8) turns each corner's offset (x, y) from the origin to
// (0.6x - 0.8y, 0.8x + 0.6y); the corners are top left, top right, bottom left, bottom right.
TEST_F(InlineImageTest, ImageCornersUnderAnAngleAZoomAndRenderScale200) {
  const double turn = std::atan2(0.8, 0.6);
  struct Case {
    const char* name;
    int renderScale, screenScale;
    double angle, zoom;
    std::vector<double> corners;  // four corners when turned, else the stretched rectangle's two
    double nextX, nextY;          // where "B" is drawn
  } cases[] = {
      {"zoom 2", 100, 1, 0, 2, {120, 100, 200, 140}, 200, 100},
      {"zoom 2, turned", 100, 1, turn, 2, {112, 116, 160, 180, 80, 140, 128, 204}, 160, 180},
      {"render scale 200", 200, 1, 0, 1, {110, 80, 190, 120}, 190, 100},
      {"render scale 200, screen scale 2", 200, 2, 0, 1, {120, 100, 200, 140}, 200, 100},
      {"render scale 200, turned", 200, 1, turn, 1, {122, 96, 170, 160, 90, 120, 138, 184}, 154, 172},
  };
  for (const Case& c : cases) {
    gFontCache.renderScale = c.renderScale;
    gScreenScale = c.screenScale;
    TextObject t = Text("A" + Seq(CODE_IMAGE) + "pic.png]B");
    t.originX = t.originY = 100;
    t.LayoutAndDraw(0, 0.0, 1.0, 1.0);
    platform::ClearRecordedGraphicsCalls();
    TakeGlyphs();
    t.LayoutAndDraw(1, c.angle, c.zoom, c.zoom);
    std::vector<std::vector<double>> draws;
    for (const platform::RecordedCall& call : platform::RecordedGraphicsCalls()) {
      if (call.name == (c.angle == 0 ? "DrawStretchedF" : "DrawFourCorner")) {
        draws.emplace_back(call.args.begin(), call.args.end() - 1);  // without the transparency flag
      }
    }
    ASSERT_EQ(draws.size(), 1u) << c.name;
    ASSERT_EQ(draws[0].size(), c.corners.size()) << c.name;
    for (size_t i = 0; i < c.corners.size(); ++i)
      EXPECT_NEAR(draws[0][i], c.corners[i], 1e-3) << c.name << ", " << i;
    const std::vector<test::DrawnGlyph> g = TakeGlyphs();
    ASSERT_EQ(g.size(), 2u) << c.name;
    EXPECT_NEAR(g[1].x, c.nextX, 1e-9) << c.name;
    EXPECT_NEAR(g[1].y, c.nextY, 1e-9) << c.name;
  }
}

// The report of a missing image names where its text came from, each part through the message catalogue,
// then the file and the catalogue's text for a missing inline image.
TEST_F(InlineImageTest, AMissingImageIsReportedWithTheTextsEventLocation) {
  const std::string notFoundJa = "【エラー】\\i,\\iS,\\img,\\imgSで指定されたファイルが見つかりません！";
  const std::string notFoundEn = "[Error] The file specified by \\i,\\iS,\\img,\\imgS is not found!";
  const struct {
    int32_t language, mapEvent, commonEvent, line;
    std::string location, notFound;
  } cases[] = {
      {0, 3, -1, 4, "処理地点:【マップEv 3 行 4 】", notFoundJa},
      {0, -1, 7, 12, "処理地点:【コモンEv 7 行 12 】", notFoundJa},
      {0, 3, 7, 12, "処理地点:【マップEv 3 コモンEv 7 行 12 】", notFoundJa},
      {1, 3, 7, 12, "Process mark:[MapEv 3 CommonEv 7 Line 12] ", notFoundEn},
      {1, -1, -1, -1, "Process mark:[Line -1] ", notFoundEn},
  };
  for (const auto& c : cases) {
    gLanguage = c.language;
    test::RuntimeErrorCapture reports;
    TextObject t = Text("A" + Seq(CODE_IMAGE) + "nope.png]B");
    t.originMapEvent = c.mapEvent;
    t.originCommonEvent = c.commonEvent;
    t.originLine = c.line;
    t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
    std::vector<std::string> ours;
    for (const RuntimeErrorRecord& r : reports.Reports()) {
      if (r.line2 == "nope.png") ours.push_back(r.line1 + " | " + r.line2 + " | " + r.line3);
    }
    EXPECT_EQ(ours, std::vector<std::string>{c.location + " | nope.png | " + c.notFound}) << c.location;
  }
}

TEST_F(InlineImageTest, AMissingImageIsReportedOnceWhateverTheFramesDrawn) {
  test::RuntimeErrorCapture reports;
  TextObject t = Text("A" + Seq(CODE_IMAGE) + "nope.png]B");
  t.originLine = 4;
  for (int frame = 0; frame < 3; ++frame) t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  size_t ours = 0;
  for (const RuntimeErrorRecord& r : reports.Reports()) ours += r.line2 == "nope.png";
  EXPECT_EQ(ours, 1u);
  EXPECT_EQ(LastGlyphX(), 10) << "nothing stands in the line in its place";
}

int gCacheReports = 0;
bool CountCacheReport(const std::string&, const std::string&, const std::string&) {
  ++gCacheReports;
  return true;
}

// A missing image is reported once per text; a later frame tries it again once the file exists, and the
// cache is not asked (and does not report) while it is still missing.
TEST_F(InlineImageTest, AMissingImageIsTriedAgainOnceItsFileExists) {
  test::RuntimeErrorCapture reports;
  gCacheReports = 0;
  const RuntimeErrorSink previous = SetRuntimeErrorSink(&CountCacheReport);
  TextObject t = Text("A" + Seq(CODE_IMAGE) + "later.png]B");
  EXPECT_TRUE(Images(t).empty());
  EXPECT_TRUE(Images(t).empty());
  EXPECT_EQ(gCacheReports, 1) << "the cache is asked once while the file is missing";
  std::vector<uint8_t> rgba(40 * 20 * 4, 255);
  ASSERT_TRUE(platform::WritePngFile(game_.PathOf("Data/later.png"), rgba.data(), 40, 20));
  const std::vector<std::vector<double>> draws = Images(t);
  ASSERT_EQ(draws.size(), 1u) << "drawn once the file exists";
  EXPECT_EQ(std::vector<double>(draws[0].begin() + 1, draws[0].end()), (std::vector<double>{10, 0, 50, 20}));
  EXPECT_EQ(LastGlyphX(), 50);
  EXPECT_EQ(reports.Reports().size(), 1u);
  SetRuntimeErrorSink(previous);
}

// An image whose cache slot a failed reload emptied (its file gone) is a missing image: nothing is drawn, the
// pen stays, one report for the text.
TEST_F(InlineImageTest, AnImageWhoseCacheSlotWasEmptiedIsMissing) {
  TextObject first = Text("A" + Seq(CODE_IMAGE) + "pic.png]B");
  ASSERT_EQ(Images(first).size(), 1u);
  std::filesystem::remove(game_.PathOf("Data/pic.png"));
  gCacheReports = 0;
  const RuntimeErrorSink previous = SetRuntimeErrorSink(&CountCacheReport);
  EXPECT_FALSE(gImageCache.ReloadAll(1));
  ASSERT_TRUE(gImageCache.Load(1, 1, 0, "pic.png")) << "the name stays cached";
  test::RuntimeErrorCapture reports;
  TextObject t = Text("A" + Seq(CODE_IMAGE) + "pic.png]B");
  for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(Images(t).empty()) << frame;
  EXPECT_EQ(LastGlyphX(), 10) << "the pen does not move";
  ASSERT_EQ(reports.Reports().size(), 1u);
  EXPECT_EQ(reports.Reports()[0].line2, "pic.png");
  SetRuntimeErrorSink(previous);
}

TEST_F(InlineLayoutTest, RubyIsSpreadOverAWiderBaseAndCentredOverANarrowerOne) {
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, double>> glyphs;  // text and x; ruby at y -10
  } cases[] = {
      {Seq(CODE_RUBY) + "AB,xy]C", {{"A", 0}, {"B", 10}, {"x", 2}, {"y", 12}, {"C", 20}}},
      {Seq(CODE_RUBY) + "AB,x]C", {{"A", 0}, {"B", 10}, {"x", 7}, {"C", 20}}},
      {Seq(CODE_RUBY) + "A,wxyz]C", {{"A", 0}, {"w", -5}, {"x", 0}, {"y", 5}, {"z", 10}, {"C", 10}}},
  };
  for (const Case& c : cases) {
    TextObject t = Text(c.text);
    t.originX = t.originY = 100;
    t.LayoutAndDraw(0, 0.0, 1.0, 1.0);
    t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
    const std::vector<test::DrawnGlyph> g = TakeGlyphs();
    ASSERT_EQ(g.size(), c.glyphs.size()) << test::Show(c.text);
    for (size_t i = 0; i < g.size(); ++i) {
      const bool ruby = c.glyphs[i].first[0] >= 'a';
      EXPECT_EQ(g[i].text, c.glyphs[i].first);
      EXPECT_EQ(g[i].x, 100 + c.glyphs[i].second) << g[i].text;
      EXPECT_EQ(g[i].y, ruby ? 90 : 100) << g[i].text;
      EXPECT_EQ(g[i].color, ruby ? Color(13) : Color(0)) << g[i].text;
    }
  }
}

// The ruby size (system variable 23) stays as stored, but no font is asked for above the size "\f" takes
// (999), at any screen scale and however large the stored size.
TEST_F(InlineLayoutTest, AHugeRubySizeAsksForNoFontAboveTheFontSizeCeiling) {
  for (const int scale : {1, 2}) {
    for (const int rubySize : {5000000, 1070000000, 2147483647}) {
      gScreenScale = scale;
      gSystem.textSpacing = rubySize;
      TextObject t = Text(Seq(CODE_RUBY) + "AB,xy]C");
      ASSERT_EQ(t.rubySize, rubySize);
      t.LayoutAndDraw(0, 0.0, 1.0, 1.0);
      t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
      size_t longest = 0;
      for (const std::vector<int>& row : gFontCache.table) longest = std::max(longest, row.size());
      ASSERT_LE(longest, size_t(999 * scale + 1)) << "ruby size " << rubySize << " at scale " << scale;
      EXPECT_EQ(TakeText().substr(0, 2), "AB") << rubySize;
    }
  }
}

// Before data version 230 the ruby code counts no extra code byte and its base never stops part way: once the
// code is read, the whole base and the ruby show, the counter rises to the read position less the base's
// bytes and the code bytes lose the base's bytes. "X", the code (bytes 1-3), "AB,xy]" (bytes 4-9): the code
// is read at counter 2; after the ruby the read position is 10, the counter at least 10 - 2 = 8 and the code
// bytes 3 - 2 = 1, so "C" (read position 11) needs a counter of 10. With the base "ABCD" the read position is
// 12, the counter at least 8, the code bytes -1, and "C" (read position 13) needs 14.
TEST_F(InlineLayoutTest, RubyBeforeDataVersion230ShowsItsWholeBaseAndMovesTheCounterOn) {
  gDataVersion = 229;
  struct Case {
    std::string base;
    double counter;
    std::string shown;
    double counterAfter;
  } cases[] = {
      {"AB", 1, "X", 1},
      {"AB", 2, "XABxy", 8},
      {"AB", 9, "XABxy", 9},
      {"AB", 10, "XABxyC", 10},
      {"ABCD", 2, "XABCDxy", 8},
      {"ABCD", 13, "XABCDxy", 13},
      {"ABCD", 14, "XABCDxyC", 14},
  };
  for (const Case& c : cases) {
    TextObject t = Text("X" + Seq(CODE_RUBY) + c.base + ",xy]C", c.counter);
    t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
    EXPECT_EQ(TakeText(), c.shown) << c.base << " at counter " << c.counter;
    EXPECT_EQ(t.displayCounter, c.counterAfter) << c.base << " at counter " << c.counter;
  }
}

TEST_F(InlineLayoutTest, RubyShowsWithTheLastBaseCharacter) {
  struct Case {
    std::string base;
    double counter;
    std::string shown;
  } cases[] = {
      {"AB", 1, "X"}, {"AB", 2, "XABxy"}, {"AB", 3, "XABxy"}, {"AB", 4, "XABxyC"},
      {"ABCD", 2, "XAB"},  // the base is not all revealed: no ruby yet, and nothing after it
      {"ABCD", 4, "XABCDxy"},
  };
  for (const Case& c : cases) {
    TextObject t = Text("X" + Seq(CODE_RUBY) + c.base + ",xy]C", c.counter);
    t.LayoutAndDraw(1, 0.0, 1.0, 1.0);
    EXPECT_EQ(TakeText(), c.shown) << c.base << " at counter " << c.counter;
  }
}

}  // namespace
