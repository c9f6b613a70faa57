// Commands 125 (simulated input) and 126 (input acceptance), and the key-input command's pad, touch and
// stick readings.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "interpreter/interpreter_harness.h"
#include "state/input_state.h"

namespace {

using test::Command;
using test::Program;

constexpr int32_t kTarget = 2000001;
constexpr int32_t kVariable = 2000002;

// The shift is done unsigned, so a kind of 8 or more reaches the top bit without signed overflow.
// Kind(2) gives 0x20000000.
int32_t Kind(int32_t kind) { return int32_t(uint32_t(kind) << 28); }

class InputCommandsTest : public test::InterpreterTest {
 protected:
  // gInput is global, so each test starts from a fresh one. ResetInputFlags comes after the
  // assignment, which would otherwise overwrite the acceptance flags it sets.
  InputCommandsTest() {
    gInput = InputState{};
    gInput.pov = -1;
    ResetInputFlags();
  }
  ~InputCommandsTest() override { gInput = InputState{}; }
  void Run(std::vector<int32_t> args) { RunMain(Program({Command(std::move(args))})); }
  // Runs command 123 and answers what it left in the target. The target holds -5 beforehand, so a
  // command that stores nothing can't pass for a reading of 0 or -1.
  int32_t Read(int32_t options, std::vector<int32_t> more = {}) {
    std::vector<int32_t> args{123, kTarget, options};
    args.insert(args.end(), more.begin(), more.end());
    gVariables.SetValue(kTarget, -5);
    Run(args);
    return gVariables.GetValue(kTarget);
  }
  static int CountKeys(const uint8_t* keys, uint8_t value) { return int(std::count(keys, keys + 256, value)); }
};

TEST_F(InputCommandsTest, SimulatedInputSetsTheVirtualInputsOfTheNextUpdate) {
  Run({125, Kind(0) | 0x1 | 0x80});
  EXPECT_EQ(gInput.virtualConfirm, 1);
  EXPECT_EQ(gInput.virtualUp, 1);
  EXPECT_EQ(gInput.virtualCancel + gInput.virtualSub + gInput.virtualDown + gInput.virtualLeft + gInput.virtualRight, 0);

  // The index is the clamped code minus 100: 50 is raised to 100 and gives 0, 400 is lowered to
  // 355 and gives 255, 144 gives 44.
  struct KeyCase {
    int32_t code, scan;
  } keys[] = {{50, 0}, {400, 255}, {144, 44}};  // codes are clamped to 100..355
  for (const KeyCase& k : keys) {
    gInput.virtualKeys[k.scan] = 0;
    Run({125, Kind(1), k.code});
    EXPECT_EQ(gInput.virtualKeys[k.scan], 1) << "key code " << k.code;
  }

  gVariables.SetValue(kVariable, 34);
  // These options press left and middle and take a position from two arguments: 12 is a literal,
  // while kVariable is looked up and yields 34.
  Run({125, Kind(2) | 0x1 | 0x4 | 0x8, 12, kVariable});
  EXPECT_EQ(gInput.virtualMouseLeft, 1);
  EXPECT_EQ(gInput.virtualMouseMiddle, 1);
  EXPECT_EQ(gInput.virtualMouseRight, 0);
  EXPECT_EQ(gInput.virtualMouseX, 12);
  EXPECT_EQ(gInput.virtualMouseY, 34) << "arguments are read through the variables";
  Run({125, Kind(2) | 0x10, -3});
  EXPECT_EQ(gInput.virtualWheelSet, 1);
  EXPECT_EQ(gInput.virtualWheel, -3);
  Run({125, Kind(3) | 0xFF, 130});
  EXPECT_EQ(gInput.virtualKeys[30], 0) << "another kind does nothing";
}

TEST_F(InputCommandsTest, AcceptanceOfTheBasicKeysByMode) {
  // The mode sits from bit 8 up, so mode 2 makes the option word 0x2F0. Mode 1 refuses the
  // directions to the player only, modes 2 and 3 to both sets of flags.
  struct Case {
    int32_t mode;
    uint8_t input, player;
  } cases[] = {{0, 1, 1}, {1, 1, 0}, {2, 0, 0}, {3, 0, 0}};
  for (const Case& c : cases) {
    ResetInputFlags();
    Run({126, Kind(0) | 0xF0 | c.mode << 8});  // the four directions
    EXPECT_EQ(gInput.acceptUp, c.input) << "mode " << c.mode;
    EXPECT_EQ(gInput.acceptRight, c.input) << "mode " << c.mode;
    EXPECT_EQ(gInput.playerDown, c.player) << "mode " << c.mode;
    EXPECT_EQ(gInput.playerLeft, c.player) << "mode " << c.mode;
    EXPECT_EQ(gInput.acceptConfirm, 1) << "keys not named stay";
    EXPECT_EQ(gInput.playerConfirm, 1);
  }
}

TEST_F(InputCommandsTest, AcceptanceOfKeysMouseAndPad) {
  // With 0x100 the command refuses input, without it the command accepts. Low digit 0 picks keys
  // by the code in the argument.
  Run({126, Kind(1) | 0x100 | 0, -1});
  EXPECT_EQ(CountKeys(gInput.acceptKeys, 0), 256) << "-1 as stored: all keys";
  EXPECT_EQ(gInput.acceptConfirm, 1) << "but not the basic keys";
  EXPECT_EQ(gInput.acceptMouse, 1);
  EXPECT_EQ(gInput.acceptPad, 1);
  // The keys are still refused from the step above, so accepting code 144 leaves a single 1, at
  // index 44.
  Run({126, Kind(1) | 0, 144});
  EXPECT_EQ(gInput.acceptKeys[44], 1);
  EXPECT_EQ(CountKeys(gInput.acceptKeys, 1), 1) << "one key on";

  ResetInputFlags();
  gVariables.SetValue(kVariable, -1);
  Run({126, Kind(1) | 0x100 | 0, kVariable});
  EXPECT_EQ(gInput.acceptKeys[0], 0) << "-1 from a variable is clamped to key code 100";
  EXPECT_EQ(CountKeys(gInput.acceptKeys, 0), 1);

  ResetInputFlags();
  // Digit 1 is the mouse, 2 the pad, and 3 keys, mouse and pad together. There is no reset in
  // between, so each step builds on the last.
  Run({126, Kind(1) | 0x100 | 1});
  EXPECT_EQ(gInput.acceptMouse, 0);
  EXPECT_EQ(gInput.acceptPad, 1);
  Run({126, Kind(1) | 0x100 | 2});
  EXPECT_EQ(gInput.acceptPad, 0);
  Run({126, Kind(1) | 3});
  EXPECT_EQ(gInput.acceptMouse + gInput.acceptPad, 2);
  EXPECT_EQ(CountKeys(gInput.acceptKeys, 1), 256);
  Run({126, Kind(1) | 0x100 | 3});
  EXPECT_EQ(gInput.acceptMouse + gInput.acceptPad, 0);
  EXPECT_EQ(CountKeys(gInput.acceptKeys, 0), 256);
}

TEST_F(InputCommandsTest, TheStickAngleAndMagnitude) {
  // Angles are tenths of a degree from +x toward +y, so (0, 1000) gives 900 and (0, -1000) gives
  // 2700. The length drops its fraction: (707, -707) is 999.8 long and reads 999. A centred stick
  // reads 0 for both.
  struct Case {
    int32_t x, y, angle, magnitude;
  } cases[] = {{0, -1000, 2700, 1000}, {1000, 0, 0, 1000},   {0, 1000, 900, 1000},
               {-1000, 0, 1800, 1000}, {707, -707, 3150, 999}, {0, 0, 0, 0}, {-30, 40, 1269, 50}};
  for (const Case& c : cases) {
    gInput.stickX = c.x, gInput.stickY = c.y;
    EXPECT_EQ(Read(4 << 8 | 3), c.angle) << c.x << ", " << c.y;
    EXPECT_EQ(Read(4 << 8 | 4), c.magnitude) << c.x << ", " << c.y;
  }
}

TEST_F(InputCommandsTest, PadButtonsTouchAndMissingArguments) {
  // Button n of these two sits at bit n + 3 (0x20 is bit 5, 0x100 is bit 8) and is reported as 300
  // + n. With 1 << 12 the argument names the button to test.
  gInput.padBits = 0x20 | 0x100;  // buttons 2 and 5
  EXPECT_EQ(Read(2 << 8), 302) << "the first button held";
  EXPECT_EQ(Read(2 << 8 | 1 << 12, {305}), 305) << "a named button held";
  EXPECT_EQ(Read(2 << 8 | 1 << 12, {303}), 0) << "a named button up";
  EXPECT_EQ(Read(6 << 8 | 1, {0}), -1) << "no touch point";
  EXPECT_EQ(Read(6 << 8 | 1), -1) << "a touch command without its index reads index 0";
  EXPECT_EQ(Read(1 << 8 | 1 << 12), 0) << "a named key without its argument: the first key down, none";
}

}  // namespace
