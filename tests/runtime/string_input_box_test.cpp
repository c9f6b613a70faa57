/*
 * Checks which text input DrawStringInputBox draws for a tree of interpreters, and where, in what
 * colours and with which font type. The fixture swaps real drawing for a recorder at 640x480 with
 * a fixed fake font, so the tests can read back the strings and positions. Screen settings, text
 * colours and the system database are globals, replaced by scoped objects and put back when the
 * test ends. Text inputs belong to the test that makes them, which deletes them by handle.
 */
#include <gtest/gtest.h>

#include "authoring/database_writers.h"
#include "interpreter/zere_interpreter.h"
#include "platform/font/font.h"
#include "platform/font/string_recording.h"
#include "platform/input/text_input.h"
#include "recorded_draws.h"
#include "runtime/string_input_box.h"
#include "screen_settings.h"
#include "support/gl_screen_test.h"
#include "support/runtime_error_capture.h"

namespace {

using test::ScopedScreenSettings;
using test::ScreenSettings;

// Text colours 10, 11 and 12 of the system database (type 12), or none when `withColours` is false.
class ScopedTextColours {
 public:
  // The current database is copied before it is replaced, so the destructor can put it back.
  // Without colours, type 12 still exists but is left empty, so the lookup finds the type and
  // misses the entries.
  explicit ScopedTextColours(bool withColours) : saved_(gSystemDatabase) {
    Database db;
    db.kind = DATABASE_KIND_SYSTEM;
    db.types.resize(13);
    if (withColours) {
      // Thirteen entries make 10 to 12 valid indexes for the writes below.
      db.types[12] = test::MakeDatabaseType({1000, 1001, 1002}, 13);
      // The -5 and 300 lie outside the range of a colour channel, to show that each channel is
      // limited to 0 to 255.
      const int rgb[3][3] = {{10, 20, 30}, {40, -5, 60}, {70, 80, 300}};
      for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 3; ++k) db.WriteInt(12, 10 + c, k, rgb[c][k]);
      }
    }
    gSystemDatabase = db;
  }
  ~ScopedTextColours() { gSystemDatabase = saved_; }

 private:
  Database saved_;
};

class ZereSystemInputBoxTest : public test::GlScreenTest {
 protected:
  void SetUp() override {
    test::GlScreenTest::SetUp();
    // Follows the base set-up, and TearDown goes the other way: the GL graphics return before the
    // base class cleans up.
    platform::UseRecordingGraphics(640, 480);
    platform::SetDefaultFontFace(platform::FAKE_FIXED_FONT_FACE);
    platform::SetDefaultFontSize(16);
  }
  void TearDown() override {
    platform::UseGlGraphics();
    test::GlScreenTest::TearDown();
  }
  // Positions of the text draws since the last clear.
  static std::vector<std::pair<double, double>> TextPositions() {
    std::vector<std::pair<double, double>> at;
    for (const platform::RecordedString& s : platform::RecordedStringDraws()) at.push_back({s.x, s.y});
    return at;
  }
};

TEST_F(ZereSystemInputBoxTest, InnermostCallsInputIsDrawnAtTheScaledBoxPosition) {
  ScreenSettings s;
  s.scale = 2;
  ScopedScreenSettings settings(s);
  ScopedTextColours colours(true);
  const int parentInput = platform::MakeTextInput(50, true), childInput = platform::MakeTextInput(50, true);
  platform::SetTextInputText(parentInput, "parent");
  platform::SetTextInputText(childInput, "child");
  Zere_Interpreter interpreter;
  // The outer call has one input and its grandchild the other, while the child between them has
  // none. The search must go down through that child to reach the innermost call.
  interpreter.textInputHandle = parentInput;
  interpreter.children.emplace_back();
  interpreter.children[0].children.emplace_back();
  interpreter.children[0].children[0].textInputHandle = childInput;
  gSystem.textInputBoxX = 30;
  gSystem.textInputBoxY = 40;

  platform::ClearRecordedStringDraws();
  DrawStringInputBox(interpreter);
  ASSERT_FALSE(platform::RecordedStringDraws().empty());
  for (const platform::RecordedString& d : platform::RecordedStringDraws()) {
    EXPECT_EQ(d.text.find("parent"), std::string::npos) << "a parent with children is never drawn";
  }
  // With scale 2, the box at 30, 40 puts the first text at 60, 80.
  EXPECT_EQ(TextPositions()[0], (std::pair<double, double>{60, 80})) << "game pixels times the screen scale";
  // Channels are packed as red, green, blue. Entry 11 (40, -5, 60) becomes 0x28003C, with -5
  // raised to 0, and entry 12 (70, 80, 300) becomes 0x4650FF, with 300 cut to 255.
  const int expected[platform::TEXT_INPUT_COLOUR_COUNT] = {
      0x0A141E, 0x0A141E, 0x28003C, 0x0A141E, 0x4650FF, 0x0A141E, 0x4650FF, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1};
  for (int i = 0; i < platform::TEXT_INPUT_COLOUR_COUNT; ++i) {
    EXPECT_EQ(platform::GetTextInputColour(i), expected[i]) << "colour " << i;
  }

  // Without children the outer call is the innermost one itself, and its handle 0 stands for no
  // text input.
  interpreter.children.clear();
  interpreter.textInputHandle = 0;
  platform::ClearRecordedStringDraws();
  DrawStringInputBox(interpreter);
  EXPECT_TRUE(platform::RecordedStringDraws().empty()) << "no text input, nothing drawn";
  platform::DeleteTextInput(parentInput);
  platform::DeleteTextInput(childInput);
}

TEST_F(ZereSystemInputBoxTest, FontTypeFollowsTheSetting) {
  ScopedScreenSettings settings({});
  ScopedTextColours colours(true);
  Zere_Interpreter interpreter;
  interpreter.textInputHandle = platform::MakeTextInput(10, true);
  struct Case {
    // The order of the cases matters: 7 and -1 change nothing, so they expect the 35 left by
    // setting 3.
    int setting, kitType;
  } cases[] = {{0, 0}, {1, 34}, {2, 1}, {3, 35}, {7, 35}, {-1, 35}};  // 7 and -1 keep the type before
  for (const Case& c : cases) {
    gSystem.textInputFontType = c.setting;
    DrawStringInputBox(interpreter);
    EXPECT_EQ(platform::GetDefaultFontType(), c.kitType) << "setting " << c.setting;
  }
  platform::DeleteTextInput(interpreter.textInputHandle);
}

TEST_F(ZereSystemInputBoxTest, MissingColourIsReportedOncePerTextInput) {
  ScopedScreenSettings settings({});
  gSceneController.sceneState = SCENE_PLAY;
  ScopedTextColours colours(false);
  test::RuntimeErrorCapture reports;
  Zere_Interpreter interpreter;
  // Five frames with several colours missing still give a single report, and a second text input
  // adds one more. The first input is deleted before the second is made, so the second must count
  // as new even if it is given the same handle.
  for (int input = 0; input < 2; ++input) {
    interpreter.textInputHandle = platform::MakeTextInput(10, true);
    for (int frame = 0; frame < 5; ++frame) DrawStringInputBox(interpreter);
    EXPECT_EQ(reports.Reports().size(), size_t(input + 1)) << "text input " << input;
    EXPECT_EQ(platform::GetTextInputColour(0), 0) << "a missing colour draws as 0";
    platform::DeleteTextInput(interpreter.textInputHandle);
  }
}

TEST_F(ZereSystemInputBoxTest, TwoOpenTextInputsReportAMissingColourOnceEach) {
  ScopedScreenSettings settings({});
  gSceneController.sceneState = SCENE_PLAY;
  ScopedTextColours colours(false);
  test::RuntimeErrorCapture reports;
  Zere_Interpreter first, second;
  first.textInputHandle = platform::MakeTextInput(10, true);
  second.textInputHandle = platform::MakeTextInput(10, true);
  // The two boxes take turns within each frame. Remembering just the last input reported would
  // make each switch report again, giving 10 reports over five frames where 2 are expected.
  for (int frame = 0; frame < 5; ++frame) {
    DrawStringInputBox(first);
    DrawStringInputBox(second);
  }
  EXPECT_EQ(reports.Reports().size(), 2u) << "one report per text input, not one per box drawn";
  platform::DeleteTextInput(first.textInputHandle);
  platform::DeleteTextInput(second.textInputHandle);
}

}  // namespace
