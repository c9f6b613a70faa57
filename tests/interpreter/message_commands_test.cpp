// Commands 101 and 102 with the real message and choice windows: the texts handed over, the waits, the slot
// values of every outcome, the repeat while a request is pending, the clipboard copy.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/basic_data.h"
#include "interpreter/interpreter_harness.h"
#include "interpreter/main_interpreter.h"
#include "map/zere_map.h"
#include "platform/font/font.h"
#include "platform/graphics/recording.h"
#include "platform/system/clipboard.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "text/choice_window.h"
#include "text/font_cache.h"
#include "text/message_window.h"

namespace {

using test::Command;
using test::Program;

constexpr int32_t kV = 2000000;  // normal variable 0

// A default value means no key at all, so a plain Frame() also releases whatever the frame before
// pressed.
struct Keys {
  bool confirm = false, cancel = false, sub = false;
  int32_t direction = 0;
};

EventCommand Message(const std::string& text) { return Command({101}, 0, {text}); }
// Choices with the option word's count, cancel code and option bits.
EventCommand Choices(std::vector<std::string> texts, int32_t cancelCode = 1, int32_t options = 0) {
  // The count is taken before the texts are moved away. It fills the low four bits of the option
  // word, so three choices with cancel code 1 and no options give 3 | 16 = 19.
  const int32_t count = int32_t(texts.size());
  return Command({102, count | cancelCode << 4 | options << 8}, 0, std::move(texts));
}
// The argument is the slot value that selects the case, not the choice's index: 2 is the first
// choice and 0 a cancel with code 0.
EventCommand ChoiceCase(int32_t slotValue) { return Command({402, slotValue}); }
// The last argument is the indent; 1 places the line inside the case above it.
EventCommand SetV(int32_t value) { return Command({121, kV, value, 0, 0}, 1); }

class MessageCommandsTest : public test::InterpreterTest {
 protected:
  // The copy is made in the initializer list, before InitBasicData changes the global. The fonts
  // are set up only after the charset and the default font name are in place.
  MessageCommandsTest() : savedBasicData_(gBasicData) {
    platform::UseRecordingGraphics(640, 480);
    InitBasicData();
    gBasicData.bytes[BYTE_CHARSET] = 8;  // no font chain: the test font stays the default
    gFontCache = FontCache();
    gFontCache.defaultFontName = platform::FAKE_FIXED_FONT_FACE;
    SetupFonts();
    gMessageWindow = &message_;
    gChoiceWindow = &choices_;
  }
  ~MessageCommandsTest() override {
    // The globals point at members of this fixture, so they are cleared before those members are
    // destroyed.
    gMessageWindow = nullptr;
    gChoiceWindow = nullptr;
    gFontCache = FontCache();
    gBasicData = savedBasicData_;
    platform::UseGlGraphics();
  }

  // One frame as the play scene runs it: the interpreters, then the choice and the message window.
  void Frame(const Keys& keys = {}) {
    // The keys are written anew in every frame, so a press lasts exactly one. The interpreters run
    // before the windows, so an answer given to a window reaches the program in the next frame.
    gInput.actionPressed[ACTION_CONFIRM] = keys.confirm;
    gInput.actionPressed[ACTION_CANCEL] = keys.cancel;
    gInput.actionPressed[ACTION_SUB] = keys.sub;
    gInput.direction4Repeat = keys.direction;
    test::RunFrames(1);
    choices_.Update();
    message_.Update();
    message_.Draw();
    choices_.Draw();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Frames without keys until `done` holds (at most 60).
  template <typename Done>
  bool FramesUntil(Done done) {
    // The limit turns a condition that never comes true into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 60 && !done(); ++i) Frame();
    return done();
  }
  // The program as map event 0, started in the first frame.
  void Start(std::vector<EventCommand> program) {
    test::AddMapEvent(0, std::move(program)).startRequest = 1;
  }

  BasicData savedBasicData_;  // a fresh game leaves the basic data as it is
  Zere_MessageWindow message_;
  Zere_ChoiceWindow choices_;
};

TEST_F(MessageCommandsTest, AMessageThenChoicesRunThroughTheWindowsAndTheChosenCaseRuns) {
  // Each case writes its own number to the variable, so the value at the end tells which branch
  // ran; 99 would mean the cancel case.
  Start(Program({Message("Which one?"), Choices({"Red", "Green", "Blue"}, 0), ChoiceCase(2), SetV(10),
                 ChoiceCase(3), SetV(20), ChoiceCase(4), SetV(30), ChoiceCase(0), SetV(99), Command({499})}));
  Frame();
  EXPECT_EQ(message_.showing, 1) << "the message opens in the frame of the command";
  EXPECT_EQ(gSceneController.choicesFollowMessage, 1);
  EXPECT_EQ(Main().waitingForWindow, 1);
  EXPECT_EQ(Main().line, 2) << "the line is past the message and the choices";
  ASSERT_TRUE(FramesUntil([] { return gSceneController.messageComplete != 0; }));
  Frame({.confirm = true});
  EXPECT_EQ(message_.showing, 1) << "confirm does not close a message that has choices";
  EXPECT_EQ(choices_.open, 1) << "the choices open once the message is shown whole";
  // Open choices do not take keys at once: the cursor stays negative until they do, so keys sent
  // earlier would be lost.
  ASSERT_TRUE(FramesUntil([] { return gSceneController.choiceCursor >= 0; })) << "the choices react";
  // Down, down and up move the cursor 0, 1, 2, 1. Confirming index 1 then writes slot value 1 + 2
  // = 3.
  Frame({.direction = 2});
  Frame({.direction = 2});
  Frame({.direction = 8});
  EXPECT_EQ(gSceneController.choiceCursor, 1);
  Frame({.confirm = true});
  EXPECT_EQ(choices_.open, 0);
  EXPECT_EQ(message_.showing, 0) << "the message closed with the choices";
  EXPECT_EQ(Main().branchSlots[0], 3);
  // The windows closed after the interpreters had run, so the case needs one more frame.
  Frame();
  EXPECT_EQ(gVariables.GetValue(kV), 20) << "the case of the second choice ran";
  EXPECT_TRUE(Main().IsIdle());
}

TEST_F(MessageCommandsTest, SlotValuesOfEveryOutcome) {
  struct Case {
    const char* name;
    int32_t cancelCode, options;
    Keys keys;
    bool forced;
    // A chosen entry gives its index plus 2, and a cancel gives the cancel code itself, so code 4
    // selects the third choice. The extra key and the forced close have values above these, 100
    // and 102, and each needs its option bit.
    int32_t slot;
  } cases[] = {
      {"choice 0", 1, 0, {.confirm = true}, false, 2},
      {"cancel with code 0", 0, 0, {.cancel = true}, false, 0},
      {"cancel selecting choice 2", 4, 0, {.cancel = true}, false, 4},
      {"first extra key", 1, 1, {.sub = true}, false, 100},
      {"forced close", 1, 4, {}, true, 102},
  };
  for (const Case& c : cases) {
    Start(Program({Choices({"A", "B", "C"}, c.cancelCode, c.options)}));
    // Six frames let the choices open and start to react before the key arrives.
    Frames(6);
    ASSERT_EQ(choices_.open, 1) << c.name;
    // The request is set before the frame in which the window looks at it, and is 0 for the cases
    // that end by a key.
    gSceneController.closeChoicesRequest = c.forced ? 1 : 0;
    Frame(c.keys);
    EXPECT_EQ(Main().branchSlots[0], c.slot) << c.name;
    Frame();
    EXPECT_TRUE(Main().IsIdle()) << c.name;
    gMap.events.clear();
  }
}

TEST_F(MessageCommandsTest, ChoicesThatAllCompileToNothingWriteTheCancelValueAtOnce) {
  struct Case {
    int32_t cancelCode, slot;
  } cases[] = {{0, 0}, {1, 1}, {3, 3}};
  for (const Case& c : cases) {
    Start(Program({Choices({"", ""}, c.cancelCode), Command({121, kV, 7, 0, 0})}));
    Frame();
    // With nothing to choose, the cancel code goes straight into the slot. The next command has
    // run in the same frame, so no window was waited for.
    EXPECT_EQ(Main().branchSlots[0], c.slot) << "cancel code " << c.cancelCode;
    EXPECT_EQ(gVariables.GetValue(kV), 7) << "no wait";
    EXPECT_FALSE(choices_.open);
    gMap.events.clear();
    // Without this reset the 7 of one case would satisfy the check of the next.
    gVariables.SetValue(kV, 0);
  }
}

TEST_F(MessageCommandsTest, APendingRequestRepeatsTheCommandUntilTheWindowCloses) {
  // A text already pending stands for a message of someone else, which the command must not
  // overwrite.
  gSceneController.pendingMessageText = "other";
  Start(Program({Message("Mine"), Command({121, kV, 5, 0, 0})}));
  Frame();
  EXPECT_EQ(gSceneController.pendingMessageText, "other") << "the command waits";
  // The line has not moved on, so the same command is tried again in the next frame.
  EXPECT_EQ(Main().line, 0);
  Frames(2);
  Frame({.confirm = true});
  EXPECT_EQ(message_.showing, 0);
  // The retry comes one frame after the close, because the interpreters run ahead of the windows.
  Frame();
  EXPECT_EQ(gSceneController.pendingMessageText, "Mine") << "shown once the other one closed";
  EXPECT_EQ(gVariables.GetValue(kV), 0) << "and waited for";
  Frames(2);
  Frame({.confirm = true});
  Frame();
  EXPECT_EQ(gVariables.GetValue(kV), 5);
}

TEST_F(MessageCommandsTest, AnEmptyMessageStillOpensAndIsReadAsEmpty) {
  Start(Program({Message("")}));
  Frame();
  // An empty text is handed over as one space, while `lastMessageText` keeps what the command
  // really said.
  EXPECT_EQ(gSceneController.pendingMessageText, " ");
  EXPECT_EQ(gSceneController.lastMessageText, "");
  EXPECT_EQ(message_.showing, 1);
}

TEST_F(MessageCommandsTest, TheChoiceTextsKeepTenSlotsAndAllLinesGoToTheWindow) {
  std::vector<std::string> texts;
  for (int k = 0; k < 12; ++k) texts.push_back(std::string(1, char('a' + k)));
  // The option word is 12 | 16 = 28. The separate slots end at index 9, which is "j"; "k" and "l"
  // reach the window only through the joined text, and the count stays 12.
  Start(Program({Command({102, 12 | 1 << 4}, 0, texts)}));
  Frame();
  EXPECT_EQ(gSceneController.pendingChoicesText, "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\n");
  EXPECT_EQ(gSceneController.choiceTexts[9], "j");
  EXPECT_EQ(gSceneController.choiceCount, 12);
}

TEST_F(MessageCommandsTest, ChoicesThatAnswerAtOnceLeaveTheMessageWaitedFor) {
  Start(Program({Message("Hi"), Choices({""}, 0), Command({121, kV, 5, 0, 0})}));
  Frame();
  // The message command looks ahead to the choices, but these have no text to show. The message
  // must not be left waiting for them, so confirm closes it here, unlike in the first test.
  EXPECT_EQ(gSceneController.choicesFollowMessage, 0) << "the message is shown alone";
  EXPECT_EQ(Main().waitingForWindow, 1);
  Frames(2);
  EXPECT_EQ(gVariables.GetValue(kV), 0);
  Frame({.confirm = true});
  Frame();
  EXPECT_EQ(gVariables.GetValue(kV), 5);
}

TEST_F(MessageCommandsTest, TheMessageIsCopiedToTheClipboardOnlyWhenBothSettingsAreOn) {
  struct Case {
    int32_t mainText, clipboardUse;
    bool copied;
  } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
  // This first write only probes the clipboard; where it fails, the cases below could not tell a
  // copy from none.
  if (!platform::SetClipboardText("before")) GTEST_SKIP() << "no clipboard without a display";
  for (const Case& c : cases) {
    platform::SetClipboardText("before");
    gMainTextToClipBoard = c.mainText;
    gClipBoardUse = c.clipboardUse;
    Start(Program({Message("Copied text")}));
    Frame();
    EXPECT_EQ(platform::GetClipboardText() == "Copied text", c.copied) << c.mainText << ", " << c.clipboardUse;
    // The message is still open and the interpreter still waits for it. The window, the event and
    // the interpreter are all reset so that the next case starts fresh.
    message_.Close();
    gMap.events.clear();
    Main().Setup(true);
  }
  gMainTextToClipBoard = gClipBoardUse = 0;
}

TEST_F(MessageCommandsTest, AWaiterThatGoesAwayIsNotWrittenThrough) {
  auto parallel = std::make_unique<Zere_Interpreter>();
  const std::vector<EventCommand> program = Program({Choices({"A", "B"}, 0)});
  parallel->Start(&program, 0, -1);
  parallel->Update();
  ASSERT_EQ(gSceneController.choiceInterpreter, parallel.get());
  // Destroying the interpreter must clear the pointer through which the window would write its
  // answer. The choices stay open without a waiter and can still be confirmed.
  parallel.reset();
  EXPECT_EQ(gSceneController.choiceInterpreter, nullptr);
  Frames(6);
  Frame({.confirm = true});
  EXPECT_EQ(choices_.open, 0) << "closes without writing anywhere";
}

TEST_F(MessageCommandsTest, AMovedWaiterIsReleasedAtItsNewPlace) {
  std::vector<Zere_Interpreter> holders(1);
  const std::vector<EventCommand> program = Program({Message("A")});
  holders[0].Start(&program, 0, -1);
  holders[0].Update();
  // The capacity was 1, so the storage is reallocated and the interpreter gets a new address. The
  // registered pointer has to follow, or closing the message would release the old place. The
  // program is a separate vector and does not move.
  holders.reserve(16);  // moves the interpreter
  ASSERT_EQ(gSceneController.messageInterpreter, &holders[0]);
  Frames(2);
  Frame({.confirm = true});
  EXPECT_EQ(holders[0].waitingForWindow, 0);
}

}  // namespace
