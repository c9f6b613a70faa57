// The message window frame by frame: opening, the typewriter, timed and key waits, the ways it closes, its
// place on the screen, the opening delay and the next-page cursor.

#include <gtest/gtest.h>

#include <algorithm>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "platform/graphics/recording.h"
#include "state/data_version.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/runtime_error_capture.h"
#include "text/control_codes.h"
#include "text_fixture.h"
#include "window_fixture.h"

namespace {

using test::FrameInput;
using test::Seq;

class MessageWindowTest : public test::WindowTest {};

// Eight letters at 4 a frame need two typing frames after the opening one. The confirm falls in
// the first of them, before the text is whole, and is ignored; the cancel comes after the second
// and closes the window just as a confirm would.
TEST_F(MessageWindowTest, OpensInTheFrameItsTextIsPendingTypesFromTheNextAndClosesOnConfirm) {
  PendMessage("ABCDEFGH");
  Frame();
  EXPECT_EQ(message.showing, 1);
  EXPECT_EQ(gSceneController.windowOpen, 1);
  EXPECT_EQ(message.textObject.displayCounter, 0.0) << "the typewriter starts in the next frame";
  EXPECT_EQ(TakeText(), "");
  Frame({.confirm = true});
  EXPECT_EQ(TakeText(), "ABCD") << "speed 120 at frame step 1 reveals 4 a frame";
  EXPECT_EQ(gSceneController.messageComplete, 0);
  EXPECT_EQ(message.showing, 1) << "a key before the end closes nothing";
  Frame();
  EXPECT_EQ(gSceneController.messageComplete, 1);
  EXPECT_EQ(message.showCursor, 1);
  EXPECT_EQ(waiter.waitingForWindow, 1);
  Frame({.cancel = true});
  EXPECT_EQ(message.showing, 0);
  EXPECT_EQ(waiter.waitingForWindow, 0) << "the close releases the waiting interpreter";
  // Closing also clears the request itself: the text, the interpreter that asked and the request
  // number go back to their idle values.
  EXPECT_TRUE(gSceneController.pendingMessageText.empty());
  EXPECT_EQ(gSceneController.messageInterpreter, nullptr);
  EXPECT_EQ(gSceneController.messageRequest, -1);
  EXPECT_EQ(gSceneController.windowOpen, 0);
}

TEST_F(MessageWindowTest, TheCounterGrowsByFrameStepTimesSpeedOverThirty) {
  struct Case {
    int32_t frameStep, speed;
    double growth;
  } cases[] = {{1, 120, 4}, {2, 120, 8}, {1, 240, 8}, {3, 50, 5}};
  // The first frame only opens the window, so the counter after the second is the growth of a
  // single frame: 3 x 50 / 30 = 5. The text of 100 letters is far longer than any growth tested,
  // so its end cannot interfere.
  for (const Case& c : cases) {
    gFrameStep = c.frameStep;
    gSystem.messageSpeed = c.speed;
    PendMessage(std::string(100, 'A'));
    Frame();
    Frame();
    EXPECT_EQ(message.textObject.displayCounter, c.growth) << "frame step " << c.frameStep << ", speed " << c.speed;
    // The window would otherwise still be open with its old counter when the next case sends its
    // message.
    message.Close();
  }
}

// At frame step 2 the counter grows by 8 a frame, so it already stands at 8 when the pause is met,
// and 16 ticks last 16 / 2 = 8 frames.
TEST_F(MessageWindowTest, ATimedWaitHoldsTheCounterFor16Ticks) {
  gFrameStep = 2;
  PendMessage("A" + Seq(CODE_PAUSE) + "B");
  Frame();
  Frame();
  EXPECT_EQ(TakeText(), "A");
  int held = 0;
  // The limit of 20 ends the loop if the counter never moves again. The frame in which it does
  // move is counted too, which makes 9 and not 8.
  while (held < 20 && message.textObject.displayCounter == 8.0) {
    Frame();
    ++held;
  }
  EXPECT_EQ(held, 9) << "8 frames held at frame step 2, the counter grows in the 9th";
  // The record joins the text of every frame since the last take, so only its last character tells
  // that the B has appeared.
  EXPECT_EQ(TakeText().back(), 'B');
}

TEST_F(MessageWindowTest, AKeyWaitShowsTheCursorAndTakesOneKeyThenTheEndTakesAnother) {
  // Nine letters follow the wait so that a single frame after the key cannot reveal them all. That
  // leaves a frame in which the wait is over but the message is not yet complete.
  PendMessage("A" + Seq(CODE_WAIT_KEY) + "BCDEFGHIJ");
  Frame();
  Frame();
  EXPECT_EQ(TakeText(), "A");
  EXPECT_EQ(message.textObject.keyWait, 1);
  Frame();
  EXPECT_EQ(message.showCursor, 1) << "waiting for the key";
  Frame({.confirm = true});
  EXPECT_EQ(message.textObject.keyWait, 0);
  EXPECT_EQ(message.showing, 1) << "the first confirm ends only the wait";
  Frame();
  EXPECT_EQ(gSceneController.messageComplete, 0) << "the rest is still being revealed";
  EXPECT_EQ(message.showCursor, 1) << "the cursor stays while the rest is revealed";
  Frame();
  EXPECT_EQ(gSceneController.messageComplete, 1);
  Frame({.confirm = true});
  EXPECT_EQ(message.showing, 0);
  EXPECT_EQ(waiter.waitingForWindow, 0);
}

// No key is passed in any frame: the window stays for the frame that first shows the whole text
// and closes in the next one.
TEST_F(MessageWindowTest, ATextThatClosesAtItsEndNeedsNoKey) {
  PendMessage("AB" + Seq(CODE_CLOSE_AT_END));
  Frame();
  Frame();
  EXPECT_EQ(TakeText(), "AB");
  EXPECT_EQ(message.showing, 1) << "shown whole once";
  Frame();
  EXPECT_EQ(message.showing, 0);
  EXPECT_EQ(waiter.waitingForWindow, 0);
}

TEST_F(MessageWindowTest, ALeftClickClosesOnlyInMouseMode1) {
  for (int32_t mode : {0, 1, 2}) {
    gSystem.mouseMode = mode;
    PendMessage("A");
    // One frame opens the window and one reveals the single letter, so the click arrives when the
    // message is already complete.
    Frames(2);
    Frame({.leftClick = true});
    EXPECT_EQ(message.showing, mode == 1 ? 0 : 1) << "mouse mode " << mode;
    // In modes 0 and 2 the window is still open here and has to be closed before the next message.
    message.Close();
  }
}

TEST_F(MessageWindowTest, ACloseRequestClosesAtOnceUnlessChoicesComeWithTheMessage) {
  // Sixteen letters need four typing frames and only one has run, so the later close shows that a
  // request does not wait for the end of the text.
  PendMessage("ABCDEFGHIJKLMNOP");
  Frames(2);
  gSceneController.choicesFollowMessage = 1;
  gSceneController.messageCloseRequest = 1;
  // The request is not set again below, so it has to survive the frame in which the choices hold
  // it back.
  Frame();
  EXPECT_EQ(message.showing, 1) << "choices shown with it keep it open";
  gSceneController.choicesFollowMessage = 0;
  Frame();
  EXPECT_EQ(message.showing, 0);
  EXPECT_EQ(gSceneController.messageCloseRequest, 0);
  EXPECT_EQ(waiter.waitingForWindow, 0);
}

TEST_F(MessageWindowTest, ThePositionComesFromTheSettingsOrTheScreen) {
  struct Case {
    int32_t width, height, scale, x, y;
    float originX, originY;
  } cases[] = {
      {640, 480, 1, -1, -1, 16, 304},  // automatic: a fortieth of the width, 9.5 fifteenths of the height
      {800, 600, 1, -1, -1, 20, 380},
      {640, 480, 1, 100, 50, 100, 50},
      {640, 480, 2, 10, 20, 20, 40},  // a 320 x 240 game shown double
  };
  for (const Case& c : cases) {
    gScreenWidth = c.width, gScreenHeight = c.height, gScreenScale = c.scale;
    // A setting of -1 selects the automatic place, worked out from the full screen size. Other
    // settings are in game pixels and are multiplied by the screen scale: (10, 20) at scale 2
    // becomes (20, 40).
    gSystem.messageWindowX = c.x, gSystem.messageWindowY = c.y;
    PendMessage("A");
    Frame();
    EXPECT_EQ(message.textObject.originX, c.originX) << c.width << " x " << c.height << " at " << c.x;
    EXPECT_EQ(message.textObject.originY, c.originY) << c.width << " x " << c.height << " at " << c.y;
    EXPECT_EQ(message.windowY, int(c.originY));
    message.Close();
  }
}

TEST_F(MessageWindowTest, TheOpeningDelayIsTheCommandsFromVersion315AndTheLiveSettingBefore) {
  struct Case {
    int32_t dataVersion, captured, live, delay;
  } cases[] = {{315, 3, 0, 3}, {314, 3, 0, 0}, {314, 0, 2, 2}};
  // The first two cases differ only in the data version: the captured 3 counts at 315, while at
  // 314 the live 0 wins.
  for (const Case& c : cases) {
    gDataVersion = c.dataVersion;
    gSceneController.messageOpenDelay = c.captured;
    gSystem.messageOpenDelay = c.live;
    PendMessage("AB");
    Frame();
    EXPECT_EQ(message.openDelay, c.delay) << "data version " << c.dataVersion;
    EXPECT_EQ(TakeText(), "");
    // With a delay of 3, frame 1 opens the window, frames 2 to 4 stay empty and frame 5 shows the
    // text. With no delay the loop is skipped and the second frame shows it.
    for (int i = 0; i < c.delay; ++i) Frame();
    EXPECT_EQ(TakeText(), "") << "no text and no typewriter during the delay";
    Frame();
    EXPECT_EQ(TakeText(), "AB");
    message.Close();
  }
}

TEST_F(MessageWindowTest, TheCursorAnimatesItsCellsAndTheirCountIsCappedByTheImage) {
  struct Case {
    int32_t cells, height, frames;
  } cases[] = {{4, 32, 4}, {0, 32, 1}, {1000000, 6, 6}, {INT32_MAX, 6, 6}};
  for (const Case& c : cases) {
    test::TempGameFolder game;
    test::WriteWindowImages(game, {.width = 20, .height = c.height, .count = c.cells}, {}, {});
    message.LoadCursorImage();
    EXPECT_EQ(message.cursorLoaded, 1);
    EXPECT_EQ(message.cursorFrames, c.frames) << c.cells << " cells in " << c.height << " rows";
    // Four cells turn over after 20 updates, so 23 leave the counter at 3. The count has to
    // restart with each load: with 3 carried over into the one-cell case, its 8 updates would end
    // at 1. No message is open here, so the counter also runs without one.
    for (int i = 0; i < 5 * c.frames + 3; ++i) message.Update();
    EXPECT_EQ(message.cursorCounter, 3) << "the counter turns over after 5 frames a cell";
  }
}

TEST_F(MessageWindowTest, TheCursorCellIsDrawnCentredBelowTheTextWhileTheWindowWaits) {
  test::TempGameFolder game;
  test::WriteWindowImages(game, {.width = 20, .height = 32, .count = 4}, {}, {});
  message.LoadCursorImage();
  gSystem.messageWindowWidth = 320;
  PendMessage("A");
  Frame();
  platform::ClearRecordedGraphicsCalls();
  // Cell 1 lasts from count 5 to 9. The earlier frames draw cell 0, which is why only the last
  // recorded draw is checked below.
  for (int i = 0; i < 6; ++i) Frame();  // the counter reaches cell 1
  std::vector<platform::RecordedCall> draws;
  for (const platform::RecordedCall& call : platform::RecordedGraphicsCalls()) {
    if (call.name == "DrawImageRect" && call.image == message.cursorImage) draws.push_back(call);
  }
  ASSERT_FALSE(draws.empty()) << "the cursor shows once the text is whole";
  const platform::RecordedCall& last = draws.back();
  // The window width setting acts as the centre: 320 - 20 / 2 = 310. The cells are 32 / 4 = 8 rows
  // high, so cell 1 begins at source row 8.
  const std::vector<double> expected{310, 454, 0, 8, 20, 8, 1};  // x, y, source x, y, width, height, transparent
  EXPECT_EQ(last.args, expected) << "cell 1 of 4, its top at 14.2 fifteenths of 480";
  EXPECT_EQ(last.state.blendMode, 0);
}

// On a screen shown double the cursor cell is cut out and drawn stretched: left (X - w / 2) x 2, right
// (X + w - w / 2) x 2; with the automatic Y its top is 14.2 fifteenths of the screen height, not doubled;
// with a Y setting the top is the setting plus the cursor offset, at most 14.5 fifteenths of the height and
// at least 0, doubled; the bottom is the top + the image's height x 2 / its cells. A 20 x 32 cursor of 4
// cells centred on X 160 on a 640 x 480 screen: left 300, right 340, cell 1 cut from (0, 8), 20 x 8.
TEST_F(MessageWindowTest, AtScreenScale2TheCursorCellIsCutOutAndDrawnStretched) {
  test::TempGameFolder game;
  test::WriteWindowImages(game, {.width = 20, .height = 32, .count = 4}, {}, {});
  message.LoadCursorImage();
  gScreenScale = 2;
  gSystem.messageWindowWidth = 160;
  const struct {
    int32_t y, offset;
    std::vector<double> rect;  // left, top, right, bottom, transparent
  } cases[] = {
      {-1, 0, {300, 454, 340, 470, 1}},    // 480 x 14.2 / 15 = 454.4
      {100, 50, {300, 300, 340, 316, 1}},  // (100 + 50) x 2
      {10, -30, {300, 0, 340, 16, 1}},     // 10 - 30 is below 0
  };
  for (const auto& c : cases) {
    gSystem.messageWindowY = c.y;
    // The height setting serves as the cursor's offset from the Y setting here.
    gSystem.messageWindowHeight = int16_t(c.offset);
    // The image is loaded once, before the loop, so the count would otherwise run on from the
    // previous case and another cell might be showing.
    message.cursorCounter = 0;
    PendMessage("A");
    Frame();
    for (int i = 0; i < 6; ++i) Frame();  // the counter reaches cell 1
    // Cleared so that the record holds a single frame, with one cut, one draw and one deletion to
    // match up.
    platform::ClearRecordedGraphicsCalls();
    Frame();
    int cell = -1;
    std::vector<double> cut, drawn;
    bool deleted = false;
    for (const platform::RecordedCall& call : platform::RecordedGraphicsCalls()) {
      // The cut is recognised by its source image, its last argument. The handle it yields then
      // identifies the stretched draw and the deletion, which come later in the record.
      if (call.name == "DeriveImage" && call.args.back() == message.cursorImage)
        cell = call.image, cut = call.args;
      if (call.name == "DrawStretched" && call.image == cell) drawn = call.args;
      if (call.name == "DeleteImage" && call.image == cell) deleted = true;
    }
    EXPECT_EQ(cut, (std::vector<double>{0, 8, 20, 8, double(message.cursorImage)})) << "Y " << c.y;
    EXPECT_EQ(drawn, c.rect) << "Y " << c.y << ", offset " << c.offset;
    EXPECT_TRUE(deleted) << "the cut cell is deleted after drawing";
    message.Close();
  }
}

}  // namespace

namespace {

TEST_F(MessageWindowTest, WithoutWindowImagesNothingIsLoadedOrReported) {
  gSceneController.sceneState = SCENE_PLAY;
  for (bool typeExists : {false, true}) {
    // Taking the smaller size means this can only shorten the list. It ends at index 9 at the
    // latest, so with a full list the type pushed next lands exactly at index 10.
    gSystemDatabase.types.resize(std::min<size_t>(gSystemDatabase.types.size(), 10));  // no type 10
    if (typeExists) gSystemDatabase.types.push_back(test::MakeDatabaseType({2000}, 1));  // entry 0, no counts
    // Reset in each pass, so that an error from the first could not be blamed on the second.
    gDatabaseRangeError = 0;
    test::RuntimeErrorCapture capture;
    message.LoadCursorImage();
    choices.LoadImages();
    EXPECT_EQ(capture.Reports().size(), 0u) << "type 10 " << typeExists;
    EXPECT_EQ(gDatabaseRangeError, 0) << "nothing read past the database, type 10 " << typeExists;
    EXPECT_EQ(message.cursorLoaded, 0);
    EXPECT_EQ(choices.skinLoaded + choices.cursorLoaded, 0);
  }
  PendMessage("A");
  // One frame opens the window, the next reveals the letter, and by the third it is waiting for a
  // key with the cursor flag set, though there is no image to draw.
  Frames(3);
  EXPECT_EQ(message.showCursor, 1) << "the window works without its images";
}

}  // namespace
