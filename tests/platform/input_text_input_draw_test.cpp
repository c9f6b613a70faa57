/*
 * Draws a text input line through recording graphics and compares the recorded strings, boxes and
 * lines with positions worked out from a fixed-width fake font. The fixture opens the window,
 * switches to recording and prepares an active input holding "abcd" with the cursor after "ab".
 * Each test then draws and reads the recordings, whose order is the drawing order.
 */
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "platform/event_injection.h"
#include "platform/font/font.h"
#include "platform/font/string_recording.h"
#include "platform/graphics/recording.h"
#include "platform/input/text_input.h"
#include "platform/input/text_input_draw.h"

namespace {

// The six values differ from one another, so a part drawn in another part's colour is noticed.
constexpr int TEXT = 0x112233, CURSOR = 0x445566, BACKGROUND = 0x778899, COMPOSING_CURSOR = 0xAABBCC,
              UNDERLINE = 0xDDEEFF, CLAUSE = 0x102030;

class TextInputDrawTest : public test::PlatformWindowTest {
 protected:
  void SetUp() override {
    test::PlatformWindowTest::SetUp();
    platform::UseRecordingGraphics(640, 480);
    platform::SetDefaultFontFace(platform::FAKE_FIXED_FONT_FACE);
    platform::SetDefaultFontSize(16);
    // The table goes by position, so these must stay in the order of the colour slots 0 to 5.
    int colours[platform::TEXT_INPUT_COLOUR_COUNT] = {TEXT,      CURSOR, BACKGROUND, COMPOSING_CURSOR,
                                                      UNDERLINE, CLAUSE};
    for (int i = 6; i < platform::TEXT_INPUT_COLOUR_COUNT; ++i) colours[i] = i < 10 ? 0 : -1;
    platform::SetTextInputColours(colours);
    handle_ = platform::MakeTextInput(100, true);
    ASSERT_TRUE(platform::ActivateTextInput(handle_));
    platform::SetTextInputText(handle_, "abcd");
    platform::SetTextInputCursor(handle_, 2);
    // Drops what the setup recorded, so that the tests can count exactly what one draw produces.
    platform::ClearRecordedGraphicsCalls();
    platform::ClearRecordedStringDraws();
  }
  void TearDown() override {
    platform::DeleteTextInput(handle_);
    // The recording backend is switched in for this fixture, so the GL one is put back before the
    // platform quits.
    platform::UseGlGraphics();
    test::PlatformWindowTest::TearDown();
  }
  // (name, args) of the recorded boxes and lines.
  static std::vector<std::pair<std::string, std::vector<double>>> Shapes() {
    std::vector<std::pair<std::string, std::vector<double>>> shapes;
    for (const platform::RecordedCall& c : platform::RecordedGraphicsCalls())
      if (c.name == "DrawBox" || c.name == "DrawLine") shapes.push_back({c.name, c.args});
    return shapes;
  }
  int handle_ = -1;
};

TEST_F(TextInputDrawTest, TextIsSplitAtTheCursorWhichIsALine) {
  ASSERT_EQ(platform::DrawTextInput(10, 20, handle_), 1);
  const auto& strings = platform::RecordedStringDraws();
  ASSERT_EQ(strings.size(), 2u);
  EXPECT_EQ(strings[0].text, "ab");
  EXPECT_EQ(strings[0].x, 10);
  EXPECT_EQ(strings[0].y, 20);
  EXPECT_EQ(strings[0].color, uint32_t(TEXT));
  EXPECT_EQ(strings[1].text, "cd");
  // At size 16 a half-width character takes 8 pixels: 10 + 2 * 8 = 26. The cursor line stands at
  // the same x and runs from y 20 to 20 + 16 = 36.
  EXPECT_EQ(strings[1].x, 26) << "two characters of half the size";
  auto shapes = Shapes();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].first, "DrawLine");
  EXPECT_EQ(shapes[0].second[0], 26);
  EXPECT_EQ(shapes[0].second[1], 20);
  EXPECT_EQ(shapes[0].second[3], 36);
  EXPECT_EQ(shapes[0].second[4], CURSOR);
}

TEST_F(TextInputDrawTest, CompositionIsDrawnOnItsBackgroundWithAnUnderlineAndItsCursor) {
  // The composition is two characters long with its cursor at 1, counted in characters and not in
  // bytes. It is drawn between the halves of the committed text.
  platform::PushTextEditing("にほ", 1);
  Pump();
  ASSERT_EQ(platform::DrawTextInput(10, 20, handle_), 1);
  const auto& strings = platform::RecordedStringDraws();
  ASSERT_EQ(strings.size(), 3u);
  EXPECT_EQ(strings[1].text, "にほ");
  EXPECT_EQ(strings[1].x, 26);
  EXPECT_EQ(strings[1].color, uint32_t(CLAUSE));
  EXPECT_EQ(strings[2].text, "cd");
  EXPECT_EQ(strings[2].x, 58) << "after two full-width characters";
  auto shapes = Shapes();
  // Background, underline and composing cursor, in that order. The ordinary cursor line is not
  // drawn while composing, or there would be four.
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0].first, "DrawBox");
  // Two full-width characters of 16 pixels each span 26 to 58, and the cursor after the first is
  // at 26 + 16 = 42.
  EXPECT_EQ(shapes[0].second, (std::vector<double>{26, 20, 58, 36, BACKGROUND, 1}));
  EXPECT_EQ(shapes[1].second[4], UNDERLINE);
  EXPECT_EQ(shapes[2].second[0], 42) << "the composing cursor after its first character";
  EXPECT_EQ(shapes[2].second[4], COMPOSING_CURSOR);
}

TEST_F(TextInputDrawTest, AnInactiveLineHasNoCursorAndAStaleOneDrawsNothing) {
  int other = platform::MakeTextInput(10, true);
  // Activating another input takes the active state away from the fixture's one, whose text is
  // still drawn.
  platform::ActivateTextInput(other);
  ASSERT_EQ(platform::DrawTextInput(0, 0, handle_), 1);
  EXPECT_TRUE(Shapes().empty());
  platform::DeleteTextInput(other);
  // The draw above left its strings recorded, which would hide whether the deleted handle drew
  // anything.
  platform::ClearRecordedStringDraws();
  EXPECT_EQ(platform::DrawTextInput(0, 0, other), 0);
  EXPECT_TRUE(platform::RecordedStringDraws().empty());
}

}  // namespace
