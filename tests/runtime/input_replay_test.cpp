/*
 * Checks how live input is recorded into gReplay and fed back into gInput while gReplayMode is 1.
 * After the seed entry, an element of kinds is a run length in updates and the element of values
 * beside it is the input byte held for that long. In play-back the game inputs come from the
 * record, while deviceHeld goes on showing the real keys. Running past the last entry sets
 * gReplayEndRequest, which stops further updates except inside a waiting report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.h"
#include "messages/language_guard.h"
#include "platform/input/mouse.h"
#include "state/random.h"
#include "support/runtime_error_capture.h"

namespace {

class InputStateReplayTest : public test::ScriptedInputTest {
 protected:
  // The eight game inputs of the last update as an input byte.
  static int GameInputs() {
    const uint8_t flags[8] = {gInput.upHeld,        gInput.downHeld,      gInput.leftHeld,
                              gInput.rightHeld,     gInput.actionHeld[0], gInput.actionHeld[1],
                              gInput.actionHeld[2], gInput.actionHeld[3]};
    int inputByte = 0;
    // Bit n stands for flags[n], so the array order must match the REPLAY_ constants that the
    // results are compared with.
    for (int bit = 0; bit < 8; ++bit) inputByte |= flags[bit] ? 1 << bit : 0;
    return inputByte;
  }
  // Assigning into the member keeps its address, which the platform still holds from
  // SetScriptedDevices.
  void ReleaseAll() { devices = platform::ScriptedDevices{}; }

  test::LanguageGuard english_{1};
  test::RuntimeErrorCapture reports_;
};

constexpr int SCAN_Z = 44, SCAN_RIGHT = 205, SCAN_DOWN = 208;

TEST_F(InputStateReplayTest, FiveHundredEqualUpdatesAreRecordedAndPlayedBack) {
  // The seed must be set before the record is built, because a new record stores the current seed
  // as its first value, here 99.
  NextRandom(RANDOM_SET, 99);
  gReplay = ReplayRecord();
  Key(SCAN_RIGHT, true);
  Key(SCAN_Z, true);
  Update(500);
  const uint8_t rightConfirm = REPLAY_RIGHT | REPLAY_CONFIRM;
  EXPECT_EQ(gReplay.kinds, (std::vector<uint8_t>{REPLAY_SEED_RECORD, 240, 240}));
  EXPECT_EQ(gReplay.values, (std::vector<int32_t>{99, rightConfirm, rightConfirm}));
  // A run is closed at 240 updates, so 500 equal ones give two full entries and 500 - 480 = 20
  // still being counted.
  EXPECT_EQ(gReplay.runLength, 20);
  ReleaseAll();
  Key(SCAN_DOWN, true);
  Update(3);
  EXPECT_EQ(gReplay.kinds.back(), 20) << "the change closes the run of 20";
  ReleaseAll();
  Update();
  // The last update with no input is still an open run; without the flush it would be missing from
  // the copy that is played back.
  gReplay.FlushRun();

  // Play back with no device held: the game sees the recorded inputs, and presses only at their starts.
  ReplayRecord recorded = gReplay;
  gReplay = recorded;
  gReplayMode = 1;
  std::vector<std::string> faults;
  for (int u = 0; u < 504; ++u) {
    Update();
    const int expected = u < 500 ? rightConfirm : u < 503 ? REPLAY_DOWN : 0;
    if (GameInputs() != expected) faults.push_back("update " + std::to_string(u) + " inputs");
    // The 500 updates are spread over entries of 240, 240 and 20. Crossing from one entry to the
    // next at updates 240 and 480 must not look like a new press.
    if (gInput.actionPressed[ACTION_CONFIRM] != (u == 0)) faults.push_back("update " + std::to_string(u) + " press");
    if (gInput.deviceHeld[ACTION_CONFIRM]) faults.push_back("update " + std::to_string(u) + " device");
  }
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_EQ(gInput.direction4, 0);
  EXPECT_EQ(gReplay.playedFrames, 504);
  EXPECT_TRUE(reports_.Lines().empty());
  EXPECT_EQ(gReplayEndRequest, 0);
  EXPECT_EQ(gReplay.kinds.size(), recorded.kinds.size()) << "play-back records nothing";
}

TEST_F(InputStateReplayTest, AReplayEndingAtItsLastEntryEndsWithOneReport) {
  gReplay.kinds = {REPLAY_SEED_RECORD, 2};
  gReplay.values = {1, REPLAY_UP};
  gReplayMode = 1;
  Update(2);
  EXPECT_EQ(gInput.upHeld, 1);
  EXPECT_TRUE(reports_.Lines().empty());
  // The entry covers two updates, so this third one finds nothing left and raises the report; it
  // still counts as a played frame.
  Update();
  EXPECT_EQ(reports_.Lines(), std::vector<std::string>{"Replay Completed |  | "});
  EXPECT_EQ(gReplayEndRequest, 1);
  EXPECT_EQ(GameInputs(), 0);

  Key(SCAN_Z, true);
  Update(5);
  EXPECT_EQ(reports_.Lines().size(), 1u) << "no second report";
  EXPECT_EQ(gInput.keys[SCAN_Z], 0) << "the update returns at once until the play loop ends replay mode";
  EXPECT_EQ(gReplay.playedFrames, 3);
}

TEST_F(InputStateReplayTest, PlayBackReportsTheRealConfirmAndCancelKeysOnly) {
  // Ten recorded updates outlast the six cases, so the record does not end inside the loop.
  gReplay.kinds = {REPLAY_SEED_RECORD, 10};
  gReplay.values = {1, 0};
  gReplayMode = 1;
  struct Case {
    int scanCode;
    std::vector<int> deviceHeld;
  } cases[] = {{SCAN_Z, {1, 0, 0, 0}}, {28, {1, 0, 0, 0}}, {148, {0, 1, 0, 0}}, {1, {0, 1, 0, 0}},
               {42, {0, 0, 1, 0}}, {156, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    Key(c.scanCode, true);
    gInput.acceptConfirm = gInput.acceptCancel = 0;  // acceptance does not apply here
    Update();
    EXPECT_EQ(std::vector<int>(gInput.deviceHeld, gInput.deviceHeld + 4), c.deviceHeld) << c.scanCode;
    EXPECT_EQ(GameInputs(), 0) << c.scanCode;
    Key(c.scanCode, false);
  }
  ResetInputFlags();
}

TEST_F(InputStateReplayTest, PlayBackDoesNotRepeatTheLastLiveClickOrKeyEdge) {
  devices.mouseX = devices.mouseY = 10;
  devices.mouseButtons = platform::MOUSE_BUTTON_LEFT;
  devices.wheel = 2;
  Key(29, true);
  Key(1, true);
  Update();
  ASSERT_EQ(gInput.mousePressed[MOUSE_LEFT], 1);
  ASSERT_EQ(gInput.ctrlPressed, 1);
  ASSERT_EQ(gInput.wheel, 2);
  // The devices are left as they were, so zeros after the next update show that play-back clears
  // the live values and ignores what is still held.
  gReplay.kinds = {REPLAY_SEED_RECORD, 3};
  gReplay.values = {1, 0};
  gReplayMode = 1;
  Update();
  EXPECT_EQ((std::vector<int>{gInput.mouseHeld[MOUSE_LEFT], gInput.mousePressed[MOUSE_LEFT], gInput.wheel,
                              gInput.ctrlPressed, gInput.escapePressed}),
            (std::vector<int>{0, 0, 0, 0, 0}));
  gReplayMode = 0;
  Update();
  EXPECT_EQ(gInput.mousePressed[MOUSE_LEFT], 1) << "back in live play the held button is a new press";
}

TEST_F(InputStateReplayTest, UpdatesInsideAWaitingReportTakeLiveInputAndLeaveTheRecord) {
  gReplay.kinds = {REPLAY_SEED_RECORD, 5};
  gReplay.values = {1, REPLAY_LEFT};
  gReplayMode = 1;
  const ReplayRecord before = gReplay;
  Key(SCAN_Z, true);
  {
    // The scope must close before the last update of the test, which expects the record to be read
    // again.
    ReportWaitScope wait;
    Update();
    EXPECT_EQ(gInput.actionHeld[ACTION_CONFIRM], 1) << "the real confirm key dismisses the report";
    EXPECT_EQ(gInput.leftHeld, 0) << "the record is not read";
    gReplayEndRequest = 1;
    Update();
    EXPECT_EQ(gInput.confirmHoldFrames, 2) << "an end request does not freeze the report's input";
    gReplayEndRequest = 0;
  }
  EXPECT_EQ(gReplay.kinds, before.kinds);
  EXPECT_EQ(gReplay.runLength, before.runLength) << "nothing recorded";
  EXPECT_EQ(gReplay.playIndex, before.playIndex);
  // Z is still down on the device, but the recorded left input now decides the actions.
  Update();
  EXPECT_EQ(gInput.leftHeld, 1) << "after the report the record plays on";
  EXPECT_EQ(gInput.actionHeld[ACTION_CONFIRM], 0);
}

}  // namespace
