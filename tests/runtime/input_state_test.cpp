/*
 * Feeds scripted keyboard, pad, mouse and wheel states to InputState::Update and checks what ends
 * up in gInput. A test writes to devices, to the accept and virtual fields of gInput or to
 * settings in gSystem, runs updates, and then reads the results. Pressed flags, repeats, deltas
 * and the wheel depend on earlier updates, so the number and order of Update calls matter. Tables
 * of steps let state carry from one row to the next, while several tables of cases reset the
 * shared globals before each row's own setup. The last two tests cover the reset of the flags and
 * their saved copy.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "input_fixture.h"
#include "runtime/input_acceptance.h"
#include "runtime/input_update.h"
#include "state/zere_system.h"

namespace {

class InputStateTest : public test::ScriptedInputTest {};

constexpr int SCAN_ESCAPE = 1, SCAN_ENTER = 28, SCAN_LCTRL = 29, SCAN_Z = 44, SCAN_F5 = 63;
constexpr int SCAN_KEYPAD8 = 72, SCAN_UP = 200, SCAN_LEFT = 203, SCAN_RIGHT = 205, SCAN_DOWN = 208;
constexpr int SCAN_LWIN = 219;

TEST_F(InputStateTest, AHeldInputIsPressedOnlyInItsFirstUpdate) {
  using Flags = std::function<std::pair<int, int>()>;
  // A reference, so the lambdas in the table read the values of the latest update and not those
  // from when the table was built.
  const InputState& in = gInput;
  struct Case {
    const char* name;
    int scanCode;
    Flags flags;  // held, pressed
  } cases[] = {
      {"up arrow", SCAN_UP, [&] { return std::pair<int, int>(in.upHeld, in.upPressed); }},
      {"Z as confirm", SCAN_Z,
       [&] { return std::pair<int, int>(in.actionHeld[ACTION_CONFIRM], in.actionPressed[ACTION_CONFIRM]); }},
      {"Escape", SCAN_ESCAPE, [&] { return std::pair<int, int>(in.escapeHeld, in.escapePressed); }},
      {"Escape as cancel", SCAN_ESCAPE,
       [&] { return std::pair<int, int>(in.actionHeld[ACTION_CANCEL], in.actionPressed[ACTION_CANCEL]); }},
      {"left Ctrl", SCAN_LCTRL, [&] { return std::pair<int, int>(in.ctrlHeld, in.ctrlPressed); }},
      {"F5", SCAN_F5, [&] { return std::pair<int, int>(in.f5Held, in.f5Pressed); }},
      {"Windows key", SCAN_LWIN, [&] { return std::pair<int, int>(in.winKeyHeld, in.winKeyPressed); }},
  };
  for (const Case& c : cases) {
    Key(c.scanCode, true);
    for (int update = 0; update < 3; ++update) {
      Update();
      EXPECT_EQ(c.flags(), std::make_pair(1, update == 0 ? 1 : 0)) << c.name << ", update " << update;
      // prevKeys holds the key state of the update before, so it is still 0 in the update that
      // reports the press and 1 from then on.
      EXPECT_EQ(gInput.prevKeys[c.scanCode], update == 0 ? 0 : 1) << c.name << ", update " << update;
    }
    Key(c.scanCode, false);
    // This update lets the release be seen. Escape is used by two cases in a row, and without it
    // the second would find the key already held and get no press.
    Update();
    EXPECT_EQ(c.flags(), std::make_pair(0, 0)) << c.name << " released";
  }
}

TEST_F(InputStateTest, ActionInputsFromFixedKeysSlotsAndPadButtons) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    uint32_t padBits;
    // Slot values are the scan code plus 100: 130 in slot 0 makes scan code 30 confirm, and 356
    // would mean key 256, one past the last index of 255. Z confirms through slot 0 alone, so
    // moving that slot away leaves Z without effect, whereas Enter works without a slot.
    std::function<void()> setup;
    std::vector<int> held;  // confirm, cancel, sub, button 11
  } cases[] = {
      {"Enter, Space and keypad Enter confirm", {SCAN_ENTER}, 0, [] {}, {1, 0, 0, 0}},
      {"Space", {57}, 0, [] {}, {1, 0, 0, 0}},
      {"keypad Enter", {156}, 0, [] {}, {1, 0, 0, 0}},
      {"button 1", {}, 0x10, [] {}, {1, 0, 0, 0}},
      {"X, Insert, keypad 0 and Backspace cancel", {45}, 0, [] {}, {0, 1, 0, 0}},
      {"Insert", {210}, 0, [] {}, {0, 1, 0, 0}},
      {"keypad 0", {82}, 0, [] {}, {0, 1, 0, 0}},
      {"Backspace", {14}, 0, [] {}, {0, 1, 0, 0}},
      {"button 2", {}, 0x20, [] {}, {0, 1, 0, 0}},
      {"Shift and C are sub", {54}, 0, [] {}, {0, 0, 1, 0}},
      {"C", {46}, 0, [] {}, {0, 0, 1, 0}},
      {"the left trigger is button 11", {}, 0x4000, [] {}, {0, 0, 0, 1}},
      {"a moved slot", {30}, 0, [] { gSystem.keySlots[0] = 130; }, {1, 0, 0, 0}},
      {"a slot out of range matches no key", {SCAN_Z}, 0, [] { gSystem.keySlots[0] = 356; }, {0, 0, 0, 0}},
      {"confirm refused", {SCAN_ENTER, SCAN_Z}, 0x10, [] { gInput.acceptConfirm = 0; }, {0, 0, 0, 0}},
      {"virtual confirm although refused", {}, 0, [] { gInput.acceptConfirm = 0, gInput.virtualConfirm = 1; },
       {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Cases change the key slots, the acceptance flags and virtualConfirm, so all of them go back
    // to their defaults before the next row.
    gSystem = Zere_System();
    ResetInputFlags();
    AttachPad();
    devices.padBits = c.padBits;
    for (int scan : c.keys) Key(scan, true);
    // The setup has to follow ResetInputFlags, which would otherwise undo a refused or virtual
    // confirm.
    c.setup();
    Update();
    EXPECT_EQ(std::vector<int>(gInput.deviceHeld, gInput.deviceHeld + 4), c.held) << c.name;
    // In live play both arrays agree, even for a virtual confirm; they part only when a replay
    // supplies the actions.
    EXPECT_EQ(std::vector<int>(gInput.actionHeld, gInput.actionHeld + 4), c.held) << c.name;
    for (int scan : c.keys) Key(scan, false);
    devices.padBits = 0;
  }
}

// The updates (counted from the press, 0) in which a repeat value is set while the input stays held.
std::vector<int> RepeatUpdates(int scanCode, const std::function<int()>& value, int updates) {
  std::vector<int> hits;
  // With the remembered state cleared, the first update below counts as the press and gets number
  // 0.
  gInput.keys[scanCode] = 0;
  for (int u = 0; u < updates; ++u) {
    InputState::Update();
    if (value()) hits.push_back(u);
  }
  return hits;
}

// At frame step 1 confirm first repeats at update 15 and then every 5. Frame step 2 halves both
// with the remainder dropped, 15 / 2 = 7 and 5 / 2 = 2, which gives 7, 9, 11 and so on. Directions
// also report the press itself at update 0 and start repeating one update later than confirm, at
// 16 or 8.
TEST_F(InputStateTest, KeyRepeatStartsAfterTheDelayAndRepeatsByTheInterval) {
  struct Case {
    const char* name;
    int frameStep, scanCode;
    std::function<int()> value;
    std::vector<int> hits;
  } cases[] = {
      {"direction at 60 fps", 1, SCAN_RIGHT, [] { return gInput.direction4Repeat; }, {0, 16, 21, 26, 31}},
      {"eight-way at 60 fps", 1, SCAN_RIGHT, [] { return gInput.directionRepeat; }, {0, 16, 21, 26, 31}},
      {"horizontal at 60 fps", 1, SCAN_RIGHT, [] { return gInput.horizontalRepeat; }, {0, 16, 21, 26, 31}},
      {"confirm at 60 fps", 1, SCAN_Z, [] { return int(gInput.confirmRepeat); }, {15, 20, 25, 30}},
      {"cancel at 60 fps", 1, 45, [] { return int(gInput.cancelRepeat); }, {15, 20, 25, 30}},
      {"direction at 30 fps", 2, SCAN_RIGHT, [] { return gInput.direction4Repeat; },
       {0, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}},
      {"confirm at 30 fps", 2, SCAN_Z, [] { return int(gInput.confirmRepeat); },
       {7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31}},
      {"a frame step of 0 counts as 1", 0, SCAN_Z, [] { return int(gInput.confirmRepeat); }, {15, 20, 25, 30}},
  };
  for (const Case& c : cases) {
    test::ScreenSettings settings;
    settings.frameStep = c.frameStep;
    // Start replaces the devices and runs a few updates with nothing held, so the key must be set
    // after it and the hold counts from earlier cases are gone.
    Start(settings);
    Key(c.scanCode, true);
    EXPECT_EQ(RepeatUpdates(c.scanCode, c.value, 32), c.hits) << c.name;
    Key(c.scanCode, false);
  }
}

// Directions are numbered as on a numeric keypad: 8 up, 2 down, 4 left, 6 right, with 9 for
// up-right and 1 for down-left. The rows form one sequence, because which press is newest depends
// on what the previous row held.
TEST_F(InputStateTest, DirectionsResolveToTheNewestPress) {
  struct Step {
    std::vector<int> held;
    int direction, direction4, vertical, horizontal;
  } steps[] = {
      {{SCAN_UP}, 8, 8, 8, 0},
      {{SCAN_UP, SCAN_RIGHT}, 9, 6, 8, 6},             // up then right: diagonal, four-way takes right
      {{SCAN_UP}, 8, 8, 8, 0},                         // right released: up again
      {{SCAN_UP, SCAN_DOWN}, 2, 2, 2, 0},              // down pressed later wins the axis
      {{SCAN_UP}, 8, 8, 8, 0},                         // and hands it back on release
      {{}, 0, 0, 0, 0},
      {{SCAN_LEFT, SCAN_RIGHT}, 6, 6, 0, 6},           // pressed together: right is resolved last
      {{SCAN_LEFT}, 4, 4, 0, 4},
      {{SCAN_LEFT, SCAN_DOWN, SCAN_KEYPAD8}, 1, 2, 2, 4},  // keypad 8 and down together: down resolved last
  };
  int index = 0;
  for (const Step& s : steps) {
    // Keys are released and set again without an update in between, so a key found in two
    // successive rows stays held and does not become a new press.
    for (int scan : {SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT, SCAN_KEYPAD8}) Key(scan, false);
    for (int scan : s.held) Key(scan, true);
    Update();
    EXPECT_EQ(gInput.direction, s.direction) << "step " << index;
    EXPECT_EQ(gInput.direction4, s.direction4) << "step " << index;
    EXPECT_EQ(gInput.vertical, s.vertical) << "step " << index;
    EXPECT_EQ(gInput.horizontal, s.horizontal) << "step " << index;
    ++index;
  }
}

// Hat values are hundredths of a degree clockwise from up, with -1 for centred. On a diagonal,
// pov4 takes the side that was not the last pure direction: 0 and then 4500 gives 9000, while 9000
// and then 4500 gives 0. If the last one is not beside the diagonal, as with 18000 before 4500,
// the result here is 0. Centring the hat releases the directions but leaves pov4 as it was.
TEST_F(InputStateTest, PovGivesDirectionsAndAFourWayValueAfterTheLastPureDirection) {
  struct Case {
    std::vector<int> povs;  // one update each
    int pov4;
    std::vector<int> held;  // up, down, left, right in the last update
  } cases[] = {
      {{0, 4500}, 9000, {1, 0, 0, 1}},
      {{9000, 4500}, 0, {1, 0, 0, 1}},
      {{18000, -1, 4500}, 0, {1, 0, 0, 1}},
      {{18000, 13500}, 9000, {0, 1, 0, 1}},
      {{9000, 13500}, 18000, {0, 1, 0, 1}},
      {{18000, 22500}, 27000, {0, 1, 1, 0}},
      {{27000, 22500}, 18000, {0, 1, 1, 0}},
      {{0, 31500}, 27000, {1, 0, 1, 0}},
      {{27000, 31500}, 0, {1, 0, 1, 0}},
      {{9000, -1}, 9000, {0, 0, 0, 0}},
      {{18000, 1000}, 18000, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The last pure direction is remembered between updates, so each case has to start without the
    // one left by the case before.
    ResetInputFlags();
    AttachPad();
    std::string name;
    for (int pov : c.povs) {
      devices.pad.pov[0] = pov;
      Update();
      name += std::to_string(pov) + " ";
    }
    EXPECT_EQ(gInput.pov, c.povs.back()) << name;
    EXPECT_EQ(gInput.pov4, c.pov4) << name;
    EXPECT_EQ((std::vector<int>{gInput.upHeld, gInput.downHeld, gInput.leftHeld, gInput.rightHeld}), c.held)
        << name;
  }
  // The hat is pushed up here, so the -1 values below come from refusing the pad and not from a
  // centred hat.
  devices.pad.pov[0] = 0;
  gInput.acceptPad = 0;
  Update();
  EXPECT_EQ((std::vector<int>{gInput.pov, gInput.povLastCardinal, gInput.pov4, gInput.padState.pov[0]}),
            (std::vector<int>{-1, -1, -1, -1}))
      << "a pad that is not read";
  EXPECT_EQ(gInput.upHeld, 0);
}

TEST_F(InputStateTest, AHatNotYetSeenCentredGivesNoDirections) {
  AttachPad();
  devices.pad.pov[0] = 9000;
  gInput.povUsable = 0;  // the play loop found the hat off centre at its start
  Update();
  EXPECT_EQ(gInput.rightHeld, 0);
  // One centred reading is enough to set povUsable, and the same push to the right that was
  // ignored above then counts.
  devices.pad.pov[0] = -1;
  Update();
  EXPECT_EQ(gInput.povUsable, 1) << "seen centred";
  devices.pad.pov[0] = 9000;
  Update();
  EXPECT_EQ(gInput.rightHeld, 1);
}

TEST_F(InputStateTest, APadThatIsNotReadLeavesAZeroedStateWithOnlyItsFirstHatCentred) {
  struct Case {
    const char* name;
    std::function<void(platform::ScriptedDevices&)> stopReading;
  } cases[] = {
      {"pad refused", [](auto&) { gInput.acceptPad = 0; }},
      {"window inactive", [](auto& d) { d.windowActive = false; }},
  };
  for (const Case& c : cases) {
    devices = platform::ScriptedDevices{};
    AttachPad();
    // Puts acceptPad back to 1 after the case that refused the pad; otherwise the first update
    // would not fill the state.
    ResetInputFlags();
    devices.pad.x = 300;
    devices.pad.buttons[0] = 1;
    for (int& pov : devices.pad.pov) pov = 9000;
    Update();
    // Makes sure the state was filled, since finding it cleared afterwards would prove nothing if
    // the pad had never been read.
    ASSERT_EQ(gInput.padState.pov[3], 9000) << c.name;
    c.stopReading(devices);
    Update();
    platform::PadState cleared{};
    // The expected hats are written out and not left to how a PadState is built: the first is -1
    // and the others are 0.
    for (int& pov : cleared.pov) pov = 0;
    cleared.pov[0] = -1;
    const platform::PadState& s = gInput.padState;
    EXPECT_EQ((std::vector<int>{s.x, s.pov[0], s.pov[1], s.pov[2], s.pov[3], s.buttons[0]}),
              (std::vector<int>{0, -1, 0, 0, 0, 0}))
        << c.name;
    // Comparing the bytes also covers the fields that the list above does not name.
    EXPECT_EQ(std::memcmp(&s, &cleared, sizeof(s)), 0) << c.name;
  }
}

// Angles are tenths of a degree, clockwise from right because y grows downwards, so up is 2700.
// Fractions are dropped: (707, -707) has length 999.8 and gives 999. A magnitude of 50 is the
// least that counts as a direction. At 3150 both up and right are held, but at 3433, from (1000,
// -300), only right is left.
TEST_F(InputStateTest, StickSectorsFromAngleAndMagnitude) {
  struct Case {
    int x, y, angle, magnitude;
    std::vector<int> held;  // up, down, left, right
  } cases[] = {
      {707, -707, 3150, 999, {1, 0, 0, 1}},  // up-right at full tilt
      {0, -1000, 2700, 1000, {1, 0, 0, 0}},
      {1000, 0, 0, 1000, {0, 0, 0, 1}},
      {0, 1000, 900, 1000, {0, 1, 0, 0}},
      {-1000, 0, 1800, 1000, {0, 0, 1, 0}},
      {-707, 707, 1350, 999, {0, 1, 1, 0}},
      {0, -49, 2700, 49, {0, 0, 0, 0}},  // below the magnitude that counts
      {0, -50, 2700, 50, {1, 0, 0, 0}},
      {1000, -300, 3433, 1044, {0, 0, 0, 1}},  // just past the up sector
  };
  for (const Case& c : cases) {
    // The conversion is checked by itself before the same position goes through a whole update,
    // which separates a wrong angle from a wrong sector.
    const StickPolar polar = input_steps::StickOf(c.x, c.y);
    EXPECT_EQ(polar.angle, c.angle) << c.x << "," << c.y;
    EXPECT_EQ(polar.magnitude, c.magnitude) << c.x << "," << c.y;
    AttachPad();
    devices.pad.x = c.x, devices.pad.y = c.y;
    Update();
    EXPECT_EQ(gInput.stickX, c.x);
    EXPECT_EQ((std::vector<int>{gInput.upHeld, gInput.downHeld, gInput.leftHeld, gInput.rightHeld}), c.held)
        << c.x << "," << c.y;
  }
  gSystem.analogDirections = 0;
  devices.pad.x = 1000, devices.pad.y = 0;
  Update();
  EXPECT_EQ(gInput.rightHeld, 0) << "stick directions switched off";
}

// Refusal works at several levels. acceptKeys blocks a single key, so keypad 8 can still give up;
// acceptUp blocks the keys and the stick but neither the hat nor virtualUp. The hat has its own
// conditions: povDirections, acceptPad and an active window. Virtual input passes even when the
// window is inactive.
TEST_F(InputStateTest, RefusedKeysAndInputsAgainstThePov) {
  struct Case {
    const char* name;
    std::function<void(platform::ScriptedDevices&)> setup;
    int upHeld;
  } cases[] = {
      {"up arrow refused", [](auto& d) { gInput.acceptKeys[SCAN_UP] = 0, d.keys[SCAN_UP] = 1; }, 0},
      {"up arrow refused, POV up", [](auto& d) { gInput.acceptKeys[SCAN_UP] = 0, d.keys[SCAN_UP] = 1, d.pad.pov[0] = 0; }, 1},
      {"up arrow refused, keypad 8", [](auto& d) { gInput.acceptKeys[SCAN_UP] = 0, d.keys[SCAN_KEYPAD8] = 1; }, 1},
      {"up refused: keypad 8", [](auto& d) { gInput.acceptUp = 0, d.keys[SCAN_KEYPAD8] = 1; }, 0},
      {"up refused: stick", [](auto& d) { gInput.acceptUp = 0, d.pad.y = -1000; }, 0},
      {"up refused: POV", [](auto& d) { gInput.acceptUp = 0, d.pad.pov[0] = 0; }, 1},
      {"up refused: virtual up", [](auto&) { gInput.acceptUp = 0, gInput.virtualUp = 1; }, 1},
      {"POV directions off", [](auto& d) { gSystem.povDirections = 0, d.pad.pov[0] = 0; }, 0},
      {"pad refused: POV", [](auto& d) { gInput.acceptPad = 0, d.pad.pov[0] = 0; }, 0},
      {"window inactive: POV", [](auto& d) { d.windowActive = false, d.pad.pov[0] = 0; }, 0},
      {"window inactive: virtual up", [](auto& d) { d.windowActive = false, gInput.virtualUp = 1; }, 1},
  };
  for (const Case& c : cases) {
    gSystem = Zere_System();
    // Brings back the active window and centred hat that an earlier row may have changed, and must
    // come before AttachPad, which writes into the same object.
    devices = platform::ScriptedDevices{};
    AttachPad();
    ResetInputFlags();
    c.setup(devices);
    Update();
    EXPECT_EQ(gInput.upHeld, c.upHeld) << c.name;
  }
}

TEST_F(InputStateTest, VirtualEnterPressesEnterForOneUpdateEvenWhenRefused) {
  gInput.acceptKeys[SCAN_ENTER] = 0;
  Key(SCAN_ENTER, true);
  Update();
  EXPECT_EQ(gInput.keys[SCAN_ENTER], 0) << "the real key is refused";
  EXPECT_EQ(gInput.actionHeld[ACTION_CONFIRM], 0);
  // The real key is let go so that the confirm seen next can come only from the virtual one.
  Key(SCAN_ENTER, false);

  gInput.virtualKeys[SCAN_ENTER] = 1;
  Update();
  EXPECT_EQ(gInput.keys[SCAN_ENTER], 1);
  EXPECT_EQ(gInput.virtualEnter, 1);
  EXPECT_EQ(gInput.deviceHeld[ACTION_CONFIRM], 1);
  // This counts as a fresh press because the refused key was not held in the update before.
  EXPECT_EQ(gInput.actionPressed[ACTION_CONFIRM], 1);
  EXPECT_EQ(gInput.virtualKeys[SCAN_ENTER], 0) << "consumed by the update";
  Update();
  EXPECT_EQ(gInput.keys[SCAN_ENTER], 0);
  EXPECT_EQ(gInput.virtualEnter, 0);
  EXPECT_EQ(gInput.deviceHeld[ACTION_CONFIRM], 0);
}

TEST_F(InputStateTest, AnInactiveWindowSeesOnlyVirtualInputAndTheWindowsKeys) {
  for (int scan : {SCAN_Z, SCAN_F5, SCAN_LCTRL, SCAN_LWIN, SCAN_RIGHT}) Key(scan, true);
  devices.windowActive = false;
  gInput.virtualCancel = 1;
  Update();
  EXPECT_EQ(gInput.keys[SCAN_Z], 0);
  // rawKeys keeps what the device reports, while keys is what is left after the window and
  // acceptance checks.
  EXPECT_EQ(gInput.rawKeys[SCAN_Z], 1);
  EXPECT_EQ((std::vector<int>(gInput.actionHeld, gInput.actionHeld + 4)), (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(gInput.rightHeld, 0);
  EXPECT_EQ(gInput.f5Held, 0);
  EXPECT_EQ(gInput.ctrlHeld, 0);
  EXPECT_EQ(gInput.winKeyHeld, 1);
  EXPECT_EQ(gInput.winKeyPressed, 1);
  devices.windowActive = true;
  // F5 and right were hidden from the game until now, so they change from up to down here. The
  // Windows key was already seen as held and gives no second press.
  Update();
  EXPECT_EQ(gInput.f5Pressed, 1) << "a key held while inactive goes down when the window comes back";
  EXPECT_EQ(gInput.rightPressed, 1);
  EXPECT_EQ(gInput.winKeyPressed, 0);
}

// XInput triggers of 0 to 255 are scaled to 0 to 1000 with the fraction dropped: 9 gives 35 and 10
// gives 39, and the button bit is set at 10 but not at 9. For types 4 and 5, Rx and Ry run from
// -1000 to 1000, so -1 becomes 999 / 2 = 499 and 500 becomes 750, but only while the matching
// button is down. A trigger that is not mapped or not read is -1.
TEST_F(InputStateTest, TriggersAndRightStickByPadType) {
  struct Case {
    const char* name;
    std::function<void(platform::ScriptedDevices&)> setup;
    int leftTrigger, rightTrigger, rightStickX, rightStickY;
    uint32_t triggerBits;
  } cases[] = {
      {"XInput pad", [](auto& d) { d.padType = 1, d.padXInput = true, d.padX.leftTrigger = 255, d.padX.rightTrigger = 9; },
       1000, 35, 40, 50, 0x4000},
      {"XInput pad, right trigger at 10", [](auto& d) { d.padType = 1, d.padXInput = true, d.padX.rightTrigger = 10; },
       0, 39, 40, 50, 0x8000},
      {"Switch pad: buttons 7 and 8", [](auto& d) { d.padType = 8, d.pad.buttons[6] = 1; }, 1000, 0, 40, 50, 0},
      {"DualShock 4: Rx, Ry under their buttons",
       [](auto& d) { d.padType = 4, d.pad.rx = -1, d.pad.ry = 500, d.pad.buttons[6] = d.pad.buttons[7] = 1; },
       499, 750, 10, -20, 0},
      {"DualSense, buttons up", [](auto& d) { d.padType = 5, d.pad.rx = 1000, d.pad.ry = 1000; }, 0, 0, 10, -20, 0},
      {"other pad: Rx 0 reads full", [](auto& d) { d.padType = 0, d.pad.rx = 0, d.pad.ry = 300, d.pad.buttons[6] = d.pad.buttons[7] = 1; },
       1000, 300, 10, -20, 0},
      {"mapping off", [](auto& d) { gSystem.padTriggerMapping = 0, d.padType = 0, d.pad.buttons[6] = 1; },
       -1, -1, 40, 50, 0},
      {"pad refused", [](auto& d) { gInput.acceptPad = 0, d.padType = 1, d.padXInput = true; }, -1, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    gSystem = Zere_System();
    ResetInputFlags();
    devices = platform::ScriptedDevices{};
    devices.padPresent = true;
    // Z, Rz, Rx and Ry get four different values so that the result shows which pair was used: 10
    // and -20 come from Z and Rz, 40 and 50 from Rx and Ry. Pads whose triggers sit on Rx and Ry
    // take the right stick from the other pair.
    devices.pad.z = 10, devices.pad.rz = -20;
    devices.pad.rx = 40, devices.pad.ry = 50;
    c.setup(devices);
    Update();
    EXPECT_EQ(gInput.leftTrigger, c.leftTrigger) << c.name;
    EXPECT_EQ(gInput.rightTrigger, c.rightTrigger) << c.name;
    EXPECT_EQ(gInput.rightStickX, c.rightStickX) << c.name;
    EXPECT_EQ(gInput.rightStickY, c.rightStickY) << c.name;
    EXPECT_EQ(gInput.padBits & 0xC000, c.triggerBits) << c.name;
    // The left trigger acts as button 11 through its bit in padBits, so a pad type that sets no
    // bit gives no button even at 1000.
    EXPECT_EQ(gInput.deviceHeld[ACTION_BUTTON11], (c.triggerBits & 0x4000) ? 1 : 0) << c.name;
  }
}

TEST_F(InputStateTest, MousePositionIsClampedAndScaledAndTheCursorFollowsTheTitleBar) {
  // At this setting game coordinates are half the screen's, so the 640 by 480 area maps to 0 to
  // 320 and 0 to 240, both ends included. For x 641 the value is clamped to 640 and then halved to
  // 320.
  Start({640, 480, 2});
  gSystem.cursorVisible = 0;
  devices.cursorVisible = false;
  struct Step {
    int x, y;
    bool active;
    // Deltas are taken between clamped game positions: moving from 320 to 50 gives -270, although
    // the pointer itself moved from 641 to 100.
    int mouseX, mouseY, deltaX, deltaY;
    bool cursorShown;
  } steps[] = {
      {641, -5, true, 320, 0, 320, 0, true},    // over the title bar: shown
      {100, 50, true, 50, 25, -270, 25, false},  // over the game: hidden
      {100, -1, true, 50, 0, 0, -25, false},     // y -1 changes nothing
      {-30, 900, true, 0, 240, -50, 240, false},
      {10, 10, false, 0, 240, 0, 0, true},       // inactive: not read, shown
  };
  int index = 0;
  for (const Step& s : steps) {
    devices.mouseX = s.x, devices.mouseY = s.y, devices.windowActive = s.active;
    Update();
    // The screen position stays unclamped, so -5 and 900 are kept as they are. An inactive window
    // does not read the mouse, so that row is left out.
    if (s.active) {
      EXPECT_EQ(gInput.mouseScreenY, s.y) << "step " << index;
    }
    EXPECT_EQ(gInput.mouseX, s.mouseX) << "step " << index;
    EXPECT_EQ(gInput.mouseY, s.mouseY) << "step " << index;
    EXPECT_EQ(gInput.mouseDeltaX, s.deltaX) << "step " << index;
    EXPECT_EQ(gInput.mouseDeltaY, s.deltaY) << "step " << index;
    EXPECT_EQ(devices.cursorVisible, s.cursorShown) << "step " << index;
    ++index;
  }
  devices.windowActive = true;
  gInput.virtualMouseX = 2000;
  Update();
  EXPECT_EQ(gInput.mouseScreenX, 2000) << "a virtual position replaces the kit's";
  EXPECT_EQ(gInput.mouseX, 320);
  // A virtual position lasts for one update and is then set back to its marker for no value.
  EXPECT_EQ(gInput.virtualMouseX, VIRTUAL_NONE);
}

// The rows are successive updates. A button that went down outside stays unnoticed until the
// pointer is inside, and that update then reports the press; once noticed, it stays held wherever
// the pointer goes until it is released.
TEST_F(InputStateTest, AMousePressThatBeginsOutsideIsIgnoredOneInsideGoesOnOutside) {
  struct Step {
    int x, buttons, held, pressed;
  } steps[] = {
      {700, 1, 0, 0},  // pressed outside the 640-wide screen
      {100, 1, 1, 1},  // still held, now inside: a click
      {700, 1, 1, 0},  // dragged outside: stays held
      {700, 0, 0, 0},
      {640, 1, 1, 1},  // the right edge is inside
  };
  int index = 0;
  for (const Step& s : steps) {
    devices.mouseX = s.x, devices.mouseY = 10, devices.mouseButtons = s.buttons;
    Update();
    EXPECT_EQ(gInput.mouseHeld[MOUSE_LEFT], s.held) << "step " << index;
    EXPECT_EQ(gInput.mousePressed[MOUSE_LEFT], s.pressed) << "step " << index;
    ++index;
  }
  devices.mouseButtons = 0;
  devices.windowActive = false;
  gInput.virtualMouseRight = 1;
  Update();
  EXPECT_EQ(gInput.mouseHeld[MOUSE_RIGHT], 1) << "virtual buttons reach an inactive window";
  EXPECT_EQ(gInput.mousePressed[MOUSE_RIGHT], 1);
}

// Notches count only if the window is active now and was active in both updates before. After the
// inactive row, 5 and 4 are read but dropped, and 6 is the first to get through. Reading them
// anyway keeps old notches from piling up and arriving later as one jump.
TEST_F(InputStateTest, WheelIsReadOnlyWhileTheWindowWasActiveForTwoUpdates) {
  struct Step {
    bool active, accept;
    int notches, virtualWheel, wheel, left;  // left: notches still unread afterwards
  } steps[] = {
      {true, true, 3, VIRTUAL_NONE, 3, 0},
      {true, true, 0, VIRTUAL_NONE, 0, 0},
      {false, true, 2, VIRTUAL_NONE, 0, 2},   // inactive: not read, and 0
      {true, true, 5, VIRTUAL_NONE, 0, 0},    // read, but inactive one update ago
      {true, true, 4, VIRTUAL_NONE, 0, 0},    // inactive two updates ago
      {true, true, 6, VIRTUAL_NONE, 6, 0},
      {true, false, 1, VIRTUAL_NONE, 0, 1},   // mouse refused
      {false, true, 0, -2, -2, 0},            // a virtual wheel, even inactive
  };
  int index = 0;
  for (const Step& s : steps) {
    devices.windowActive = s.active;
    devices.wheel = s.notches;
    gInput.acceptMouse = s.accept;
    // The flag has to be set together with the value, and a virtual wheel skips the checks for an
    // active window.
    if (s.virtualWheel != VIRTUAL_NONE) gInput.virtualWheelSet = 1, gInput.virtualWheel = s.virtualWheel;
    Update();
    EXPECT_EQ(gInput.wheel, s.wheel) << "step " << index;
    // An update that reads the wheel empties it, so a remainder of 0 with a wheel of 0 tells
    // notches that were read and dropped from ones never read.
    EXPECT_EQ(devices.wheel, s.left) << "step " << index;
    ++index;
  }
}

TEST_F(InputStateTest, ResetInputFlagsRestoresAcceptanceAndClearsVirtualInput) {
  gInput.acceptKeys[5] = 0;
  gInput.acceptUp = gInput.playerConfirm = gInput.acceptMouse = gInput.acceptPad = 0;
  gInput.virtualKeys[44] = gInput.virtualSub = gInput.virtualWheelSet = 1;
  gInput.virtualMouseX = 12;
  gInput.confirmHoldFrames = 9;
  gInput.povUsable = 0;
  // For pov4 the cleared value is -1, since 0 is a real direction, namely up.
  gInput.pov4 = 9000;
  ResetInputFlags();
  EXPECT_EQ(gInput.acceptKeys[5], 1);
  EXPECT_EQ((std::vector<int>{gInput.acceptUp, gInput.playerConfirm, gInput.acceptMouse, gInput.acceptPad}),
            (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ((std::vector<int>{gInput.virtualKeys[44], gInput.virtualSub, gInput.virtualWheelSet}),
            (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(gInput.virtualMouseX, VIRTUAL_NONE);
  EXPECT_EQ(gInput.confirmHoldFrames, 0);
  EXPECT_EQ(gInput.povUsable, 1);
  EXPECT_EQ(gInput.pov4, -1);
}

// The position of a flag in the saved bytes is fixed, so moving one would make an existing copy
// restore the wrong flags. The 256 key flags start at byte 14, which puts key k at 14 + k and key
// 255 at 269.
TEST_F(InputStateTest, AcceptanceFlagsTravelThroughTheSavedCopyInTheirOrder) {
  gInput.playerCancel = 0;   // byte 3
  gInput.acceptLeft = 0;     // byte 8
  gInput.playerUp = 0;       // byte 13
  gInput.acceptKeys[0] = 0;  // byte 14
  gInput.acceptKeys[255] = 0;  // byte 269
  gInput.acceptPad = 0;      // byte 271
  Zere_System saved;
  StoreInputAcceptance(saved);
  std::vector<int> refused;
  // Collecting all the zero bytes also shows that no other flag was stored as refused.
  for (int i = 0; i < INPUT_ACCEPTANCE_BYTES; ++i)
    if (!saved.savedInputAcceptance[i]) refused.push_back(i);
  EXPECT_EQ(refused, (std::vector<int>{3, 8, 13, 14, 269, 271}));

  // Setting the flags back to accepted first means that the zeros checked below can come only from
  // the saved copy.
  ResetInputFlags();
  RestoreInputAcceptance(saved);
  EXPECT_EQ((std::vector<int>{gInput.playerCancel, gInput.acceptLeft, gInput.playerUp, gInput.acceptKeys[0],
                              gInput.acceptKeys[255], gInput.acceptPad, gInput.acceptMouse, gInput.acceptConfirm}),
            (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1}));
  RestoreInputAcceptance(Zere_System());
  EXPECT_EQ(gInput.acceptPad, 1) << "a fresh record accepts everything";
}

}  // namespace
