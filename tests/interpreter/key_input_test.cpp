// The key-input command at once and waiting: what each device kind reads from the input record, and when
// a wait ends.

#include <gtest/gtest.h>

#include "interpreter/interpreter_harness.h"
#include "state/input_state.h"
#include "state/zere_system.h"

namespace {

using test::Command;
using test::Program;

constexpr int32_t kTarget = 2000001;
// Bit 7 of the option word lies above the sub-kind, which goes up to 7 here, and below the device
// kind, which starts at bit 8.
constexpr int32_t kWait = 1 << 7;
constexpr int32_t kScanA = 30, kScanS = 31;

// The shift binds tighter than the ors, so Options(1, 0, kWait) is 256 | 128 = 384. The kinds used
// here stay below 16, which keeps bit 12 free for `more`.
int32_t Options(int32_t kind, int32_t sub, int32_t more = 0) { return kind << 8 | sub | more; }

class KeyInputTest : public test::InterpreterTest {
 protected:
  // Hat angles are in hundredths of a degree, so the 0 of a cleared record would be a direction;
  // -1 stands for a hat at rest.
  KeyInputTest() { gInput = InputState{}, gInput.pov = -1; }
  ~KeyInputTest() override { gInput = InputState{}; }

  // One frame of the input update's key table: `held` down now, what was down before becomes the past.
  void Keys(std::initializer_list<int> held) {
    // The past has to be saved before the table is cleared, otherwise a key that stays down could
    // not be told from a new press.
    for (int scan = 0; scan < 256; ++scan) gInput.prevKeys[scan] = gInput.keys[scan];
    for (int scan = 0; scan < 256; ++scan) gInput.keys[scan] = 0;
    for (int scan : held) gInput.keys[scan] = 1;
  }
  int32_t Result() { return gVariables.GetValue(kTarget); }
  bool StillWaiting() { return Main().waitingForKey != 0; }
};

TEST_F(KeyInputTest, ReadsAtOnceFromEachDeviceKind) {
  // Angles come out in tenths of a degree, clockwise from the right because y grows downwards: (0,
  // -1000) reads 2700 and (1000, 0) reads 0.
  gInput.stickX = 0, gInput.stickY = -1000;    // left stick fully up
  gInput.rightStickX = 1000, gInput.rightStickY = 0;  // right stick fully right
  gInput.mouseHeld[MOUSE_RIGHT] = 1, gInput.mouseX = 33;
  // The hat's sector reads follow 13500, which is down-right and so gives 3 or 2, while the
  // four-way read follows 9000, which is right and gives 6.
  gInput.pov = 13500, gInput.pov4 = 9000;
  // `direction4` says right while `leftHeld` is set, so the single-direction read must answer 4
  // from its own field.
  gInput.actionHeld[ACTION_CANCEL] = 1, gInput.direction4 = 6, gInput.leftHeld = 1;
  struct Case {
    const char* what;
    int32_t options;
    int32_t expect;
  } cases[] = {
      {"nothing pressed on the keyboard writes 0", Options(1, 0), 0},
      {"left stick angle, fully up", Options(4, 3), 2700},
      {"left stick magnitude", Options(4, 4), 1000},
      {"right stick angle, fully right", Options(4, 7), 0},
      {"mouse buttons held: right", Options(3, 0), 21},
      {"mouse cursor X", Options(3, 1), 33},
      {"hat eight directions at 135 degrees", Options(5, 2), 3},
      {"hat four directions", Options(5, 1), 6},
      {"hat down sector includes the diagonal", Options(5, 4), 2},
      {"hat vertical tests down first", Options(5, 7), 2},
      {"cancel held before the directions", Options(0, 1, 1 << 5), 11},
      {"confirm not held: the directions", Options(0, 1, 1 << 4), 6},
      {"single direction left", Options(0, 5), 4},
      {"single direction up not held", Options(0, 3), 0},
      {"unknown device kind", Options(9, 0), 0},
  };
  for (const Case& c : cases) {
    // No case expects -5, so an expected 0 proves that the command wrote its target.
    gVariables.SetValue(kTarget, -5);
    RunMain(Program({Command({123, kTarget, c.options})}));
    EXPECT_EQ(Result(), c.expect) << c.what;
    EXPECT_FALSE(StillWaiting()) << c.what;
  }
}

TEST_F(KeyInputTest, TheStickAtRestHasNoAngle) {
  // A stick pushed fully right also reads angle 0; only the magnitude of 0 tells the rest position
  // apart.
  RunMain(Program({Command({123, kTarget, Options(4, 3)}), Command({123, kTarget + 1, Options(4, 4)})}));
  EXPECT_EQ(Result(), 0);
  EXPECT_EQ(gVariables.GetValue(kTarget + 1), 0);
}

TEST_F(KeyInputTest, AWaitIgnoresTheKeyHeldWhenItBeganAndEndsOnANewOne) {
  Keys({kScanA});
  // The second command sets 2000002 to 1 and so shows whether the program got past the wait.
  RunMain(Program({Command({123, kTarget, Options(1, 0, kWait)}), Command({121, 2000002, 1, 0, 1 << 2})}));
  EXPECT_TRUE(StillWaiting()) << "the key held when the wait began does not end it";
  Keys({kScanA});
  test::RunFrames(2);
  EXPECT_TRUE(StillWaiting());
  EXPECT_EQ(gVariables.GetValue(2000002), 0) << "the line after the wait has not run";
  // A is now down in both tables and S only in `keys`, so S ends the wait and the result is 31 +
  // 100 = 131.
  Keys({kScanA, kScanS});
  test::RunFrames(1);
  EXPECT_FALSE(StillWaiting());
  EXPECT_EQ(Result(), kScanS + 100);
  test::RunFrames(1);
  EXPECT_EQ(gVariables.GetValue(2000002), 1) << "the event goes on after the wait";
}

TEST_F(KeyInputTest, AWaitForTheCodeOfAHeldKeyEndsAtOnce) {
  Keys({kScanA});
  // Bit 12 makes the fourth argument, here 130, the one key code waited for. Such a wait accepts a
  // key that is already down, unlike the open wait of the test before.
  RunMain(Program({Command({123, kTarget, Options(1, 0, kWait | 1 << 12), kScanA + 100})}));
  EXPECT_FALSE(StillWaiting());
  EXPECT_EQ(Result(), kScanA + 100);
}

TEST_F(KeyInputTest, AWaitOnTouchWithoutTouchPointsEndsAtOnceWithMinusOne) {
  RunMain(Program({Command({123, kTarget, Options(6, 1, kWait), 0})}));
  EXPECT_FALSE(StillWaiting());
  EXPECT_EQ(Result(), -1);
}

TEST_F(KeyInputTest, AWaitForTheConfirmKeyTakesANewPressOnly) {
  gInput.actionHeld[ACTION_CONFIRM] = 1;
  RunMain(Program({Command({123, kTarget, Options(0, 0, kWait | 1 << 4)})}));
  EXPECT_TRUE(StillWaiting()) << "a held confirm key is no new press";
  // The wait looks at `actionPressed`, not at `actionHeld`, which has been set since before the
  // command ran.
  gInput.actionPressed[ACTION_CONFIRM] = 1;
  test::RunFrames(1);
  EXPECT_FALSE(StillWaiting());
  EXPECT_EQ(Result(), 10);
}

TEST_F(KeyInputTest, NoPollWhileATextInputRuns) {
  gInput.mouseHeld[MOUSE_LEFT] = 1;
  gSystem.textInputState = 1;
  // A poll that finds nothing writes 0, so a -5 left in place shows that no poll took place.
  gVariables.SetValue(kTarget, -5);
  RunMain(Program({Command({123, kTarget, Options(3, 0)})}));
  EXPECT_EQ(Result(), -5);
}

}  // namespace
