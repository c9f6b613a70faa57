// The choice window frame by frame: opening and its delay, rows of height 0, keys, extra keys, forced close,
// the mouse, the result slots, choices shown with a message, the blink, the fades and the cursor images.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/graphics/recording.h"
#include "state/data_version.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/runtime_error_capture.h"
#include "text/window_hooks.h"
#include "window_fixture.h"

namespace {

using test::ChoiceLines;
using test::FrameInput;

// Drives the choice window one simulated frame at a time through the fixture and checks the
// published selection, the value written to the waiting event's slot, the sounds, and the glyphs
// and images drawn. Many tests pend choices, run five frames to get past the opening delay, then
// send input and look at the state that frame left. The slot is set to kUnwritten beforehand, a
// value no tested way of closing gives, so an untouched slot differs from a written 0. Loops over
// cases close the window at the end of each turn, because some inputs leave it open.
constexpr int32_t kUnwritten = -77;

class ChoiceWindowTest : public test::WindowTest {
 protected:
  // Pends the choices and runs the frame that opens them and the 4 frames of the opening delay: the next frame
  // reacts to keys.
  void OpenChoices(const std::string& lines, int32_t count, int32_t cancelResult = -1, int32_t options = 0) {
    // Reset on each call, so a value left by the previous case of a table cannot pass for the
    // result of this one.
    waiter.branchSlots[0] = kUnwritten;
    PendChoices(lines, count, cancelResult, options);
    Frames(5);
  }
};

TEST_F(ChoiceWindowTest, OpensAtOnceAndReactsAfterFourFrames) {
  waiter.branchSlots[0] = kUnwritten;
  PendChoices(ChoiceLines({"A", "B"}), 2);
  Frame();
  EXPECT_EQ(choices.open, 1);
  EXPECT_EQ(gSceneController.windowOpen, 1);
  EXPECT_EQ(choices.openDelay, 4);
  // Confirm is sent in each of the four delay frames; if one of them acted on it, the window would
  // already be closed here.
  for (int i = 0; i < 4; ++i) Frame({.confirm = true});
  EXPECT_EQ(choices.open, 1) << "keys do nothing during the opening delay";
  EXPECT_EQ(gSceneController.choiceCursor, -1);
  Frame({.menuDirection = 2});
  EXPECT_EQ(gSceneController.choiceCursor, 1) << "the selection is published";
  Frame({.confirm = true});
  EXPECT_EQ(choices.open, 0);
  // A chosen row is written as row + 2, so row 0 gives 2 and row 2 gives 4; that keeps 0 free for
  // cancel.
  EXPECT_EQ(waiter.branchSlots[0], 3) << "row 1 gives slot value 3";
  EXPECT_EQ(waiter.waitingForWindow, 0);
  // Closing has to undo the whole request: the pending text is emptied, the slot index goes back
  // to -1 and the controller's open flag falls.
  EXPECT_TRUE(gSceneController.pendingChoicesText.empty());
  EXPECT_EQ(gSceneController.choiceResultSlot, -1);
  EXPECT_EQ(gSceneController.windowOpen, 0);
}

// Direction 2 is down and 8 is up, both from row 0 here. With two lines and a count of 4, up wraps
// to row 3, passes rows 3 and 2, which have no line, and stops at 1. When no row is enabled the
// search must still end, and the selection then moves by one row.
TEST_F(ChoiceWindowTest, DirectionsStepOverRowsOfHeightZero) {
  struct Case {
    const char* name;
    std::string lines;
    int32_t count, direction, expected;
  } cases[] = {
      {"down past a disabled middle row", ChoiceLines({"A", "", "C"}), 3, 2, 2},
      {"up from row 0 wraps to the last row", ChoiceLines({"A", "", "C"}), 3, 8, 2},
      {"all disabled: down moves one row", ChoiceLines({"", "", ""}), 3, 2, 1},
      {"all disabled: up wraps one row", ChoiceLines({"", "", ""}), 3, 8, 2},
      {"rows past the lines are disabled", "A\nB", 4, 8, 1},
  };
  for (const Case& c : cases) {
    OpenChoices(c.lines, c.count);
    Frame({.menuDirection = c.direction});
    EXPECT_EQ(choices.selection, c.expected) << c.name;
    choices.Close();
  }
}

// With three rows the initial row is first forced into 0 to 2, so 9 gives 2 and -4 gives 0. If the
// row found has height 0 the selection moves on, here from row 0 to row 1.
TEST_F(ChoiceWindowTest, TheFirstSelectionIsTheInitialRowClampedAndMovedToAnEnabledRow) {
  struct Case {
    int32_t initial;
    std::string lines;
    int32_t expected;
  } cases[] = {{1, ChoiceLines({"A", "B", "C"}), 1}, {9, ChoiceLines({"A", "B", "C"}), 2},
               {-4, ChoiceLines({"A", "B", "C"}), 0}, {0, ChoiceLines({"", "B", "C"}), 1}};
  for (const Case& c : cases) {
    // Set again in each turn, because opening the window puts it back to 0.
    gSystem.choiceInitialCursor = c.initial;
    OpenChoices(c.lines, 3);
    EXPECT_EQ(choices.selection, c.expected) << "initial row " << c.initial;
    EXPECT_EQ(gSystem.choiceInitialCursor, 0) << "read once";
    choices.Close();
  }
}

// A cancel result of -1 refuses cancel, -2 closes with slot value 0, and a row number closes as if
// that row had been chosen, so 1 gives 1 + 2 = 3. Options 1 and 2 each allow one extra key, which
// writes 100 or 101. Option 4 makes a forced close write 102 instead of the current row.
TEST_F(ChoiceWindowTest, EachWayOfClosingWritesItsSlotValue) {
  struct Case {
    const char* name;
    int32_t cancelResult, options;
    FrameInput input;
    bool forced;
    int32_t slot;  // kUnwritten: still open
  } cases[] = {
      {"confirm on row 0", -1, 0, {.confirm = true}, false, 2},
      {"cancel with cancel code 0", -2, 0, {.cancel = true}, false, 0},
      {"cancel selecting choice 1", 1, 0, {.cancel = true}, false, 3},
      {"cancel not allowed", -1, 0, {.cancel = true}, false, kUnwritten},
      {"extra key 1", -1, 1, {.sub = true}, false, 100},
      {"extra key 1 not allowed", -1, 2, {.sub = true}, false, kUnwritten},
      {"extra key 2", -1, 2, {.button11 = true}, false, 101},
      {"forced close with option 4", -1, 4, {}, true, 102},
      {"forced close without option 4 keeps the row", -1, 0, {}, true, 2},
      {"right click cancels in mouse mode 1", -2, 0, {.rightClick = true}, false, 0},
  };
  gSystem.mouseMode = 1;
  for (const Case& c : cases) {
    OpenChoices(ChoiceLines({"A", "B", "C"}), 3, c.cancelResult, c.options);
    // Requested after the opening delay has run, so the forced close meets a window that is open
    // and would react to keys.
    gSceneController.closeChoicesRequest = c.forced ? 1 : 0;
    Frame(c.input);
    EXPECT_EQ(waiter.branchSlots[0], c.slot) << c.name;
    // The flag and the slot must agree: a refused key leaves the window open and the slot
    // unwritten.
    EXPECT_EQ(choices.open, c.slot == kUnwritten ? 1 : 0) << c.name;
    choices.Close();
  }
}

// A global, because the sound hook is a plain function pointer and its recorder cannot capture a
// local list.
std::vector<int32_t> gPlayedSe;
void RecordSe(int32_t id) { gPlayedSe.push_back(id); }

// Each key or click that acts plays its sound effect by the system's ids: cursor 11, decide 12, cancel 13
// (the extra keys and the right click too); several act in one frame; a key that does nothing plays nothing.
TEST_F(ChoiceWindowTest, EachKeyThatActsPlaysItsSoundEffect) {
  // Three different ids, so the recorded list shows which effect was played and not just that one
  // was.
  gSystem.choiceCursorSe = 11;
  gSystem.choiceDecideSe = 12;
  gSystem.choiceCancelSe = 13;
  gSystem.mouseMode = 1;
  // The hook is shared by the whole program; it is saved here and put back at the end so later
  // tests do not go on recording into this list.
  void (*const previous)(int32_t) = gPlayWindowSe;
  gPlayWindowSe = &RecordSe;
  // The played ids are compared in order: down and confirm in one frame must give the cursor sound
  // before the decide sound, {11, 12}.
  struct Case {
    const char* name;
    int32_t cancelResult, options;
    FrameInput input;
    std::vector<int32_t> played;
  } cases[] = {
      {"down", -1, 0, {.menuDirection = 2}, {11}},
      {"up", -1, 0, {.menuDirection = 8}, {11}},
      {"confirm", -1, 0, {.confirm = true}, {12}},
      {"down and confirm in one frame", -1, 0, {.confirm = true, .menuDirection = 2}, {11, 12}},
      {"cancel", -2, 0, {.cancel = true}, {13}},
      {"cancel not allowed", -1, 0, {.cancel = true}, {}},
      {"extra key 1", -1, 1, {.sub = true}, {13}},
      {"extra key 2", -1, 2, {.button11 = true}, {13}},
      {"extra key 2 not allowed", -1, 1, {.button11 = true}, {}},
      {"left click", -1, 0, {.leftClick = true}, {12}},
      {"right click", -2, 0, {.rightClick = true}, {13}},
      {"right click, cancel not allowed", -1, 0, {.rightClick = true}, {}},
  };
  for (const Case& c : cases) {
    OpenChoices(ChoiceLines({"A", "B", "C"}), 3, c.cancelResult, c.options);
    // Cleared after opening, so the list holds the sounds of the tested frame alone.
    gPlayedSe.clear();
    Frame(c.input);
    EXPECT_EQ(gPlayedSe, c.played) << c.name;
    choices.Close();
  }
  gPlayedSe.clear();
  PendChoices(ChoiceLines({"A", "B"}), 2);
  Frame();
  // The frame before this one opened the window, so this is the first of the four delay frames and
  // both keys must be ignored.
  Frame({.confirm = true, .menuDirection = 2});
  EXPECT_TRUE(gPlayedSe.empty()) << "nothing sounds during the opening delay";
  gPlayWindowSe = previous;
}

// Before data version 230 the text area is 26 larger each way and the text stands q + 2 = 14 in from the
// window's corner (tile size 32, q = 12). The rows "A" and "B" are 10 wide; the last row's top is 26 and its
// height 20, so the text is 46 high. At 229 the area is 36 x 72, the window at (320 - 18, 170 - 36) =
// (302, 134), the text at (316, 148); at 230 with margins 0 the area is 10 x 46, the window and the text at
// (320 - 5, 170 - 23) = (315, 147).
TEST_F(ChoiceWindowTest, TheTextAreaIsPaddedBeforeDataVersion230) {
  // Gives the margins of 0 that the figures for version 230 assume; other margins would change the
  // area and the positions.
  gSystem.choiceCursorValueA = gSystem.choiceCursorValueB = 0;
  const struct {
    int32_t version;
    int64_t width, height, windowX, windowY;
    double textX, textY;
  } cases[] = {{229, 36, 72, 302, 134, 316, 148}, {230, 10, 46, 315, 147, 315, 147}};
  for (const auto& c : cases) {
    gDataVersion = c.version;
    OpenChoices(ChoiceLines({"A", "B"}), 2);
    EXPECT_EQ(choices.geometry.contentWidth, c.width) << c.version;
    EXPECT_EQ(choices.geometry.contentHeight, c.height) << c.version;
    EXPECT_EQ(choices.geometry.windowX, c.windowX) << c.version;
    EXPECT_EQ(choices.geometry.windowY, c.windowY) << c.version;
    const std::vector<test::DrawnGlyph> g = TakeGlyphs();
    // Calling front() on an empty vector is undefined, so the test stops here if nothing was
    // drawn.
    ASSERT_FALSE(g.empty()) << c.version;
    EXPECT_EQ(g.front().text, "A");
    EXPECT_EQ(g.front().x, c.textX) << c.version;
    EXPECT_EQ(g.front().y, c.textY) << c.version;
    choices.Close();
  }
}

TEST_F(ChoiceWindowTest, ATextWithoutLinesClosesAtOnceWithTheCancelResult) {
  waiter.branchSlots[0] = kUnwritten;
  PendChoices("\n", 1, -2);
  // One frame is enough: with no row to show, the window does not go through the opening delay.
  Frame();
  EXPECT_EQ(choices.open, 0);
  EXPECT_EQ(waiter.branchSlots[0], 0);
  EXPECT_EQ(waiter.waitingForWindow, 0);
  // The cancel result is published as it stands, -2, while the slot gets the value it stands for,
  // 0.
  EXPECT_EQ(gSceneController.choiceCursor, -2);
}

TEST_F(ChoiceWindowTest, AChoiceCountOf0CountsAsOne) {
  OpenChoices(ChoiceLines({"A", "B"}), 0);
  // The text has two lines, but a count of one leaves row 0 as the only choice, so down comes back
  // to it.
  Frame({.menuDirection = 2});
  EXPECT_EQ(choices.selection, 0);
  Frame({.confirm = true});
  EXPECT_EQ(waiter.branchSlots[0], 2);
}

TEST_F(ChoiceWindowTest, TheMouseSelectsTheRowUnderItInGamePixels) {
  gScreenScale = 2;  // a 320 x 240 game shown double: the mouse and the rows are both in game pixels
  gSystem.mouseMode = 1;
  OpenChoices(ChoiceLines({"A", "B", "C"}), 3);
  // The row's rectangle is taken from the window's own geometry, so the test does not depend on
  // font or window size.
  const ChoiceRect row2 = choices.geometry.Cursor(choices.textObject.Lines().lineTops[2], choices.textObject.Lines().lineHeights[2]);
  const int32_t x = int32_t(row2.left + row2.right) / 2, y = int32_t(row2.top + row2.bottom) / 2;
  Frame({.mouseX = x, .mouseY = y});
  EXPECT_EQ(choices.selection, 2);
  // The right edge does not belong to the row: a mouse exactly at row2.right is over nothing.
  Frame({.mouseX = int32_t(row2.right), .mouseY = y});
  EXPECT_EQ(choices.selection, 2) << "the edge is outside: nothing under the mouse keeps the row";
  Frame({.leftClick = true, .mouseX = x, .mouseY = y});
  // The click decides the row under the mouse, row 2, which gives 2 + 2 = 4.
  EXPECT_EQ(waiter.branchSlots[0], 4);
  gSystem.mouseMode = 0;
  // The click above closed the first window, so new choices can be pended without calling Close.
  OpenChoices(ChoiceLines({"A", "B", "C"}), 3);
  Frame({.leftClick = true, .mouseX = x, .mouseY = y});
  EXPECT_EQ(choices.open, 1) << "the mouse does nothing outside mouse mode 1";
}

TEST_F(ChoiceWindowTest, ChoicesWithAMessageWaitForItsEndAndCloseItInTheSameFrame) {
  PendMessage("ABCDEFGH");
  waiter.branchSlots[0] = kUnwritten;
  PendChoices(ChoiceLines({"A", "B"}), 2);
  // Ties the pended choices to the message; without it they would open in the next frame, as they
  // do alone.
  gSceneController.choicesFollowMessage = 1;
  Frame({.confirm = true});
  Frame({.confirm = true});
  EXPECT_EQ(choices.open, 0) << "nothing until the message is shown whole";
  EXPECT_EQ(gSceneController.choiceCursor, -1);
  Frame();
  EXPECT_EQ(gSceneController.messageComplete, 1);
  // The message was complete at the end of the previous frame, so the choices open in this one.
  // The confirm sent with it neither decides a row nor closes the message.
  Frame({.confirm = true});
  EXPECT_EQ(choices.open, 1) << "opened when the message ended";
  EXPECT_EQ(message.showing, 1) << "confirm does not close a message with choices";
  Frame();  // the opening delay of a message's choices is the system's (1)
  Frame({.menuDirection = 2});
  Frame({.confirm = true});
  EXPECT_EQ(choices.open, 0);
  EXPECT_EQ(message.showing, 0) << "the message closes in the frame the choices close";
  EXPECT_EQ(waiter.branchSlots[0], 3);
  EXPECT_EQ(waiter.waitingForWindow, 0);
  EXPECT_EQ(gSceneController.choicesFollowMessage, 0);
}

TEST_F(ChoiceWindowTest, TheBlinkAlphaFallsAndRisesEvery140Frames) {
  EXPECT_EQ(choices.blinkAlpha, 255);
  std::vector<int32_t> alphas;
  for (int i = 0; i < 140; ++i) {
    // Update is called directly with no choices pended: the blink runs on without an open window.
    // Entry i is the alpha after i + 1 updates, so index 22 is frame 23.
    choices.Update();
    alphas.push_back(choices.blinkAlpha);
  }
  EXPECT_EQ(alphas[22], 186) << "lowest after 23 frames";
  EXPECT_EQ(alphas[45], 253) << "back up after 46 frames";
  EXPECT_EQ(*std::min_element(alphas.begin(), alphas.end()), 185);
  EXPECT_EQ(choices.blinkCounter, 0) << "the counter repeats every 140 frames";
}

class ChoiceImagesTest : public ChoiceWindowTest {
 protected:
  // Returns the recorded draw calls that used one of the given images, then clears the whole
  // record, including calls for other images. A test therefore calls it once to drop earlier
  // frames, and needs a new frame before it can ask about a second set of images.
  std::vector<platform::RecordedCall> DrawsOf(const std::vector<int>& cells) {
    std::vector<platform::RecordedCall> draws;
    for (const platform::RecordedCall& call : platform::RecordedGraphicsCalls()) {
      const bool draw = call.name.starts_with("Draw");
      if (draw && std::find(cells.begin(), cells.end(), call.image) != cells.end()) draws.push_back(call);
    }
    platform::ClearRecordedGraphicsCalls();
    return draws;
  }
  test::TempGameFolder game_;
};

// A cursor frame is cut into three rows of three cells and needs at least 3 pixel rows, so an
// image 18 high holds 18 / 3 = 6 frames. Counts of 7 and INT32_MAX are reported and held at 6, the
// latter without overflowing on the way, while 0 becomes 1 without a report.
TEST_F(ChoiceImagesTest, TheCursorFrameCountIsReportedAndCappedByTheImage) {
  struct Case {
    int32_t frames;
    bool reported;
    int64_t capped;
  } cases[] = {{4, false, 4}, {6, false, 6}, {7, true, 6}, {INT32_MAX, true, 6}, {0, false, 1}};
  for (const Case& c : cases) {
    test::WriteWindowImages(game_, {}, {.width = 30, .height = 30}, {.width = 30, .height = 18, .count = c.frames});
    test::RuntimeErrorCapture capture;
    gSceneController.sceneState = SCENE_PLAY;
    choices.LoadImages();
    EXPECT_EQ(!capture.Reports().empty(), c.reported) << c.frames << " frames in 18 rows";
    EXPECT_EQ(choices.cursorFrames, c.capped) << c.frames;
    EXPECT_EQ(choices.cursorLoaded, 1);
    // One entry comes before the cells, then nine for each frame: 6 frames give 55 entries.
    EXPECT_EQ(choices.cursorCells.size(), size_t(1 + 9 * c.capped));
    EXPECT_EQ(choices.skinLoaded, 1);
    // The skin is split into three columns, so a width of 30 gives corners 10 wide.
    EXPECT_EQ(choices.skinCornerWidth, 10);
  }
}

TEST_F(ChoiceImagesTest, TheSkinFadesInAndTheCursorBlinksOverTheSelectedRow) {
  test::WriteWindowImages(game_, {}, {.width = 30, .height = 30}, {.width = 30, .height = 6, .count = 2});
  choices.LoadImages();
  // Entry 0 is not one of the nine cells and is left out, here and for the cursor.
  const std::vector<int> skin(choices.skinCells.begin() + 1, choices.skinCells.end());
  const std::vector<int> cursor(choices.cursorCells.begin() + 1, choices.cursorCells.end());
  OpenChoices(ChoiceLines({"A", "B"}), 2);
  // Drops what was recorded while the window opened, so the next count covers a single frame.
  DrawsOf(skin);
  Frame();
  std::vector<platform::RecordedCall> skinDraws = DrawsOf(skin);
  ASSERT_EQ(skinDraws.size(), 9u) << "nine cells";
  EXPECT_EQ(skinDraws[0].state.blendMode, 1);
  EXPECT_EQ(skinDraws[0].state.blendParam, 64) << "the first frame after the delay";
  // These three frames carry the fade on; the frame checked after them, the fifth since the delay,
  // must be opaque.
  Frames(3);
  DrawsOf(skin);
  Frame();
  skinDraws = DrawsOf(skin);
  ASSERT_EQ(skinDraws.size(), 9u);
  EXPECT_EQ(skinDraws[0].state.blendMode, 0) << "no blending once opaque";
  // A new frame is needed because reading the skin's calls also cleared the cursor's.
  Frame();
  const std::vector<platform::RecordedCall> cursorDraws = DrawsOf(cursor);
  ASSERT_EQ(cursorDraws.size(), 9u);
  EXPECT_EQ(cursorDraws[0].state.blendMode, 1) << "cursor blend setting 0 is alpha";
  // The alpha is read after the frame, so the cursor must have been drawn with the value that
  // frame left.
  EXPECT_EQ(cursorDraws[0].state.blendParam, choices.blinkAlpha);
}

TEST_F(ChoiceImagesTest, WithTheFadeSetting0NoSkinIsDrawn) {
  test::WriteWindowImages(game_, {}, {.width = 30, .height = 30}, {.width = 30, .height = 6, .count = 2});
  choices.LoadImages();
  // Set after the images are loaded, so missing skin draws come from the setting and not from a
  // missing image.
  gSystem.choiceWindowFlag = 0;
  const std::vector<int> skin(choices.skinCells.begin() + 1, choices.skinCells.end());
  const std::vector<int> cursor(choices.cursorCells.begin() + 1, choices.cursorCells.end());
  OpenChoices(ChoiceLines({"A", "B"}), 2);
  // Drops the text drawn so far, so the final comparison counts from here.
  TakeText();
  Frames(3);
  EXPECT_TRUE(DrawsOf(skin).empty());
  Frame();
  EXPECT_EQ(DrawsOf(cursor).size(), 9u) << "the cursor is drawn";
  // Three frames and one more have run since the text was last taken, and each draws "AB" once.
  EXPECT_EQ(TakeText(), "ABABABAB") << "and the text, in each frame after the delay";
}

}  // namespace
