/*
 * Drives single text input lines through injected events and reads back their status, text, cursor
 * and composition. A test makes and activates a line, pushes text and keys, calls Pump() and only
 * then checks, since pushed events are expected to have acted by that point. Direct calls such as
 * SetTextInputText are read back at once, without a pump. Text is UTF-8, and cursors and the
 * maximum length count bytes, so each kana or kanji here takes 3.
 */
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "platform/event_injection.h"
#include "platform/input/text_input.h"

namespace {

using platform::GetTextInputStatus;
using platform::GetTextInputText;
using TextInputTest = test::PlatformWindowTest;

// Activating a second line while the first still runs moves typing to the new one, and the first
// keeps its text.
int StartLine(int maxBytes, bool cancelAllowed) {
  int handle = platform::MakeTextInput(maxBytes, cancelAllowed);
  EXPECT_GT(handle, 0);
  EXPECT_TRUE(platform::ActivateTextInput(handle));
  return handle;
}

void Key(const char* name) {
  platform::PushKeyEvent(name, true);
  platform::PushKeyEvent(name, false);
}

TEST_F(TextInputTest, TypedTextIsConfirmedByEnter) {
  int h = StartLine(40, true);
  platform::PushTextInput("ab");
  platform::PushTextInput("日本");
  Pump();
  EXPECT_EQ(GetTextInputStatus(h), platform::TEXT_INPUT_RUNNING);
  EXPECT_EQ(GetTextInputText(h), "ab日本");
  Key("Return");
  // Pushed before the pump, so one pass handles Return and this text; Return must end the line
  // before the text after it is looked at.
  platform::PushTextInput("late");
  Pump();
  EXPECT_EQ(GetTextInputStatus(h), platform::TEXT_INPUT_CONFIRMED);
  EXPECT_EQ(GetTextInputText(h), "ab日本") << "typing after the end reaches no line";
  EXPECT_EQ(platform::GetActiveTextInput(), 0);
  EXPECT_TRUE(platform::DeleteTextInput(h));
}

TEST_F(TextInputTest, EscapeCancelsOnlyWhenCancelIsAllowed) {
  int fixed = StartLine(40, false);
  platform::PushTextInput("x");
  Key("Escape");
  Pump();
  EXPECT_EQ(GetTextInputStatus(fixed), platform::TEXT_INPUT_RUNNING)
      << "a line without cancel ignores Escape";
  int cancellable = StartLine(40, true);
  platform::PushTextInput("y");
  Key("Escape");
  Pump();
  EXPECT_EQ(GetTextInputStatus(cancellable), platform::TEXT_INPUT_CANCELLED);
  EXPECT_EQ(GetTextInputText(cancellable), "y");
  EXPECT_EQ(GetTextInputText(fixed), "x") << "only the active line receives typing";
}

TEST_F(TextInputTest, EditingKeysMoveTheCursorByWholeCharacters) {
  int h = StartLine(40, true);
  // The cursor goes from byte 5 to 4 and 1, then to 0 once "a" is gone. End puts it at 4, and
  // removing "b" leaves it at 3; Home and "<" bring it to 1, just before "あ".
  platform::PushTextInput("aあb");
  Key("Left");
  Key("Left");
  Key("Backspace");  // removes "a"
  Key("End");
  Key("Backspace");  // removes "b"
  Key("Home");
  platform::PushTextInput("<");
  Key("Delete");  // removes "あ"
  Pump();
  EXPECT_EQ(GetTextInputText(h), "<");
  EXPECT_EQ(platform::GetTextInputCursor(h), 1);
}

TEST_F(TextInputTest, TextIsCutToTheMaximumLengthAtACharacterBoundary) {
  int h = StartLine(6, true);
  platform::PushTextInput("abあい");  // 2 + 3 + 3 bytes: "い" does not fit
  Pump();
  EXPECT_EQ(GetTextInputText(h), "abあ");
  // "abあ" holds 5 of the 6 bytes, so "c" fills the last one and "d" is dropped.
  platform::PushTextInput("c");
  platform::PushTextInput("d");
  Pump();
  EXPECT_EQ(GetTextInputText(h), "abあc");
  // Setting the text obeys the same limit: 9 bytes are cut to 6, and the cursor stands at the end.
  ASSERT_TRUE(platform::SetTextInputText(h, "あいう"));
  EXPECT_EQ(GetTextInputText(h), "あい");
  EXPECT_EQ(platform::GetTextInputCursor(h), 6);
}

TEST_F(TextInputTest, KeysWhileComposingGoToTheInputMethod) {
  int h = StartLine(40, true);
  platform::PushTextInput("名");
  // The position pushed here counts characters, while the one read back counts bytes: 2 becomes 6.
  platform::PushTextEditing("にほん", 2);
  Pump();
  int cursor = -1;
  EXPECT_EQ(platform::GetTextInputComposition(h, &cursor), "にほん");
  EXPECT_EQ(cursor, 6) << "the composition cursor is a byte offset";
  for (const char* key : {"Return", "Escape", "Backspace", "Left", "Home", "Delete"}) {
    Key(key);
    Pump();
    EXPECT_EQ(GetTextInputStatus(h), platform::TEXT_INPUT_RUNNING) << key;
    EXPECT_EQ(GetTextInputText(h), "名") << key << " must not edit the line while composing";
    EXPECT_EQ(platform::GetTextInputCursor(h), 3) << key;
  }
  platform::PushTextInput("日本");  // the conversion is committed
  Key("Return");
  Pump();
  EXPECT_EQ(GetTextInputStatus(h), platform::TEXT_INPUT_CONFIRMED);
  EXPECT_EQ(GetTextInputText(h), "名日本");
  EXPECT_EQ(platform::GetTextInputComposition(h, nullptr), "");
}

TEST_F(TextInputTest, ALongCompositionIsKeptWhole) {
  int h = StartLine(200, true);
  std::string kana;
  for (int i = 0; i < 20; ++i) kana += "か";  // 60 bytes, more than a plain editing event holds
  platform::PushTextEditing(kana, 15);
  Pump();
  int cursor = -1;
  EXPECT_EQ(platform::GetTextInputComposition(h, &cursor), kana);
  // 15 characters of 3 bytes each.
  EXPECT_EQ(cursor, 45);
  platform::PushTextEditing("かな", 1);
  Pump();
  EXPECT_EQ(platform::GetTextInputComposition(h, &cursor), "かな") << "a short one after it replaces it";
  EXPECT_EQ(cursor, 3);
}

TEST_F(TextInputTest, StaleAndBadHandlesAreRefused) {
  EXPECT_EQ(platform::MakeTextInput(0, true), -1);
  int first = platform::MakeTextInput(10, true);
  ASSERT_TRUE(platform::DeleteTextInput(first));
  int second = platform::MakeTextInput(10, true);
  EXPECT_NE(first, second) << "handles are never reused";
  EXPECT_EQ(GetTextInputStatus(first), -1);
  EXPECT_FALSE(platform::ActivateTextInput(first));
  EXPECT_FALSE(platform::SetTextInputText(first, "x"));
  EXPECT_FALSE(platform::DeleteTextInput(first));
  // The second line is still empty, so 5 lies past its end.
  EXPECT_FALSE(platform::SetTextInputCursor(second, 5));
  EXPECT_EQ(platform::GetTextInputCursor(first), -1);
}

TEST(TextInputColoursTest, ColoursAreKeptInTheKitsOrder) {
  int colours[platform::TEXT_INPUT_COLOUR_COUNT];
  // Each of the first ten entries has its own value, so a shifted index shows: entry 4 is 0x010203
  // * 4 = 0x04080C.
  for (int i = 0; i < platform::TEXT_INPUT_COLOUR_COUNT; ++i) colours[i] = i < 10 ? 0x010203 * i : -1;
  platform::SetTextInputColours(colours);
  EXPECT_EQ(platform::GetTextInputColour(4), 0x04080C);
  EXPECT_EQ(platform::GetTextInputColour(16), -1);
  EXPECT_EQ(platform::GetTextInputColour(17), -1);
}

}  // namespace
