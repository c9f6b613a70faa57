/*
 * Checks string widths against character advances, first by summing the advances one by one, then
 * against widths worked out from the font size. Cases that need a real font skip when it is not
 * installed, while the fake fixed face serves the exact cell arithmetic. The last test covers a
 * face that lacks a character and takes it from the fallback family.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/font/font.h"
#include "platform/text/utf8.h"
#include "support/font_test_files.h"

namespace {

class FontMeasureTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::DeleteAllFontHandles(); }
};

int SumOfAdvances(int handle, const std::string& text) {
  int sum = 0;
  // The step comes from the decoder, so it must report at least one byte even for malformed input,
  // or the loop would not end.
  for (size_t pos = 0; pos < text.size();) {
    int bytes = 0;
    char32_t c = platform::DecodeUtf8(text.data() + pos, text.size() - pos, &bytes);
    sum += platform::GetCharAdvance(handle, c);
    pos += size_t(bytes);
  }
  return sum;
}

TEST_F(FontMeasureTest, WidthIsTheSumOfAdvancesForEveryGlyphType) {
  if (fonttest::IpaGothicFile().empty()) GTEST_SKIP() << "IPA Gothic is not installed";
  // No text has a line feed, because a text of several lines measures as its widest line and not
  // as the sum. The last holds a cut-off three-byte sequence and a byte that UTF-8 does not use,
  // so both ways of measuring must treat broken input alike.
  const std::string texts[] = {"Hello, world!", "日本語のテキスト", "Mixed 混在 text テキスト 123", "",
                               "\xE3\x81 broken \xFF bytes"};
  const int types[] = {platform::FONT_TYPE_NORMAL, platform::FONT_TYPE_EDGE, platform::FONT_TYPE_ANTIALIASING_8X8,
                       platform::FONT_TYPE_ANTIALIASING_EDGE_8X8};
  for (int type : types) {
    for (int size : {12, 24}) {
      int handle = platform::CreateFontHandle("IPAPGothic", size, 5, type, 3);
      for (const std::string& text : texts) {
        EXPECT_EQ(platform::GetStringWidth(handle, text), SumOfAdvances(handle, text))
            << "type " << type << " size " << size << " text " << text;
      }
    }
  }
}

TEST_F(FontMeasureTest, FixedPitchFaceGivesHalfAndFullWidthAdvances) {
  if (fonttest::IpaGothicFile().empty()) GTEST_SKIP() << "IPA Gothic is not installed";
  // IPA Gothic is fixed pitch: Latin letters take half the size, kana and kanji the whole size. An edge does
  // not move the pen.
  for (int type : {platform::FONT_TYPE_NORMAL, platform::FONT_TYPE_ANTIALIASING_EDGE_8X8}) {
    int handle = platform::CreateFontHandle("IPAGothic", 20, 5, type, 9);
    EXPECT_EQ(platform::GetStringWidth(handle, "Abc日本語"), 3 * 10 + 3 * 20) << "type " << type;
    // The lines measure 20, 60 and 10, so a result of 90 would mean they were added up.
    EXPECT_EQ(platform::GetStringWidth(handle, "ab\nあいう\nc"), 60) << "the widest line counts";
  }
}

TEST_F(FontMeasureTest, ThicknessWidensGlyphs) {
  if (fonttest::IpaGothicFile().empty()) GTEST_SKIP() << "IPA Gothic is not installed";
  int regular = platform::CreateFontHandle("IPAGothic", 24, 5, platform::FONT_TYPE_ANTIALIASING_8X8);
  int heavy = platform::CreateFontHandle("IPAGothic", 24, 9, platform::FONT_TYPE_ANTIALIASING_8X8);
  EXPECT_GT(platform::GetStringWidth(heavy, "Thick"), platform::GetStringWidth(regular, "Thick"));
}

TEST_F(FontMeasureTest, FakeFixedFontHasHalfAndFullWidthCells) {
  int handle = platform::CreateFontHandle(platform::FAKE_FIXED_FONT_FACE, 16, 5, platform::FONT_TYPE_EDGE, 2);
  // At size 16 the edge of 2 adds no width, the tab counts 0, and a lone invalid byte takes a full
  // cell of 16.
  struct Case {
    std::string text;
    int width;
  } cases[] = {{"", 0}, {"a", 8}, {" ", 8}, {"あ", 16}, {"a あ\tb", 8 + 8 + 16 + 0 + 8}, {"\xFF", 16}};
  for (const Case& c : cases) EXPECT_EQ(platform::GetStringWidth(handle, c.text), c.width) << c.text;
}

}  // namespace

namespace {

TEST(FontGlyphFallback, CharactersTheFaceLacksComeFromTheFallbackFamily) {
  if (fonttest::IpaGothicFile().empty() || !platform::IsFontInstalled("DejaVu Sans")) {
    GTEST_SKIP() << "IPA Gothic or DejaVu Sans is not installed";
  }
  int latin = platform::CreateFontHandle("DejaVu Sans", 20, 5, platform::FONT_TYPE_NORMAL);
  int ipa = platform::CreateFontHandle("IPAGothic", 20, 5, platform::FONT_TYPE_NORMAL);
  EXPECT_EQ(platform::GetFontHandleFamily(latin), "DejaVu Sans");
  EXPECT_NE(platform::GetCharAdvance(latin, U'W'), platform::GetCharAdvance(ipa, U'W'))
      << "Latin letters come from the face itself";
  EXPECT_EQ(platform::GetCharAdvance(latin, U'漢'), 20) << "a kanji comes from IPA Gothic, one size wide";
  // This test has no fixture to clean up after it. The checks above do not stop the test when they
  // fail, so this line is still reached.
  platform::DeleteAllFontHandles();
}

}  // namespace
