// Taps quicker than a frame, pushed as window-system events through a hidden window: a key or pad button
// that goes down and up again between two input updates is seen for exactly one update.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/event_injection.h"
#include "platform/input/mouse.h"
#include "platform/platform.h"
#include "runtime/replay_record.h"
#include "screen_settings.h"
#include "state/input_state.h"
#include "support/hidden_window.h"

namespace {

constexpr int SCAN_Z = 44, SCAN_X = 45, SCAN_LEFT = 203;
constexpr int NO_SCAN = -1;

class InputTapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::OpenHiddenWindow(640, 480));
    gReplayMode = gReplayEndRequest = 0;
    ResetInputFlags();
    Update(3);
  }
  void TearDown() override {
    platform::DetachVirtualPad();
    platform::PlatformQuit();
    gReplay = ReplayRecord();
  }

  // One pass of the play loop as the input sees it: the pump delivers the events pushed since the last
  // pass, then the update reads the devices.
  static void Update(int times = 1) {
    for (int i = 0; i < times; ++i) {
      platform::ProcessMessages();
      InputState::Update();
    }
  }
  // Pad 1 as the headless driver attaches it: a plain joystick whose button n is the pad's button n.
  static bool AttachPad() {
    if (!platform::AttachVirtualPad(false, 6, 32, 1)) return false;
    Update();
    return true;
  }

 private:
  test::ScopedScreenSettings screen_{test::ScreenSettings{}};  // a fresh game with a 640x480 screen
};

using HeldPressed = std::pair<int, int>;

// An input pushed down or up, and the game's held and pressed flags for it.
struct Input {
  const char* name;
  int scanCode;  // NO_SCAN for the pad button
  std::function<void(bool down)> push;
  std::function<HeldPressed()> seen;
};

std::vector<Input> TappedInputs() {
  const InputState& in = gInput;
  auto key = [](int scan) { return [scan](bool down) { platform::PushScanCodeEvent(scan, down); }; };
  auto action = [&in](int a) {
    return [&in, a] { return HeldPressed(in.actionHeld[a], in.actionPressed[a]); };
  };
  return {
      {"Z (confirm)", SCAN_Z, key(SCAN_Z), action(ACTION_CONFIRM)},
      {"left arrow", SCAN_LEFT, key(SCAN_LEFT), [&in] { return HeldPressed(in.leftHeld, in.leftPressed); }},
      {"X (cancel)", SCAN_X, key(SCAN_X), action(ACTION_CANCEL)},
      {"pad button 1 (confirm)", NO_SCAN, [](bool down) { platform::SetVirtualPadButton(0, down); },
       action(ACTION_CONFIRM)},
  };
}

TEST_F(InputTapTest, AnInputDownWhenTheFrameIsReadIsSeenForThatUpdateOnly) {
  if (!AttachPad()) GTEST_SKIP() << "no virtual pads here";
  struct Sequence {
    const char* name;
    std::vector<std::vector<int>> pushes;  // before each update: the input going down (1) or up (0), in order
    std::vector<HeldPressed> seen;         // after each update
  };
  const Sequence sequences[] = {
      {"tapped within one frame", {{1, 0}, {}}, {{1, 1}, {0, 0}}},
      {"held across frames", {{1}, {}, {}, {0}}, {{1, 1}, {1, 0}, {1, 0}, {0, 0}}},
      {"pressed, released and pressed again within one frame",
       {{1, 0, 1}, {}, {0}},
       {{1, 1}, {1, 0}, {0, 0}}},
  };
  for (const Input& input : TappedInputs()) {
    for (const Sequence& s : sequences) {
      for (size_t u = 0; u < s.pushes.size(); ++u) {
        const std::string where = std::string(input.name) + ", " + s.name + ", update " + std::to_string(u);
        for (int down : s.pushes[u]) input.push(down != 0);
        Update();
        EXPECT_EQ(input.seen(), s.seen[u]) << where << ": held, pressed";
        if (input.scanCode == NO_SCAN) continue;
        // The update reads the keyboard table twice, with and without the acceptance of the window.
        EXPECT_EQ(gInput.rawKeys[input.scanCode], s.seen[u].first) << where << ": the kit's table";
        EXPECT_EQ(gInput.keys[input.scanCode], s.seen[u].first) << where << ": the accepted keys";
      }
    }
  }
}

TEST_F(InputTapTest, ATapWhileItsDeviceIsRefusedIsNotSeenOnceItIsAllowedAgain) {
  if (!AttachPad()) GTEST_SKIP() << "no virtual pads here";
  InputState& in = gInput;
  struct Case {
    const char* name;
    std::function<void(uint8_t accepted)> accept;
    std::function<void(bool down)> push;
    std::function<HeldPressed()> seen;
  };
  const Case cases[] = {
      {"pad button 1 with the pad refused", [&in](uint8_t a) { in.acceptPad = a; },
       [](bool down) { platform::SetVirtualPadButton(0, down); },
       [&in] { return HeldPressed(in.actionHeld[ACTION_CONFIRM], in.actionPressed[ACTION_CONFIRM]); }},
      {"left click with the mouse refused", [&in](uint8_t a) { in.acceptMouse = a; },
       [](bool down) { platform::PushMouseButton(platform::MOUSE_BUTTON_LEFT, down, 10, 10); },
       [&in] { return HeldPressed(in.mouseHeld[0], in.mousePressed[0]); }},
      {"Z with the key refused", [&in](uint8_t a) { in.acceptKeys[SCAN_Z] = a; },
       [](bool down) { platform::PushScanCodeEvent(SCAN_Z, down); },
       [&in] { return HeldPressed(in.actionHeld[ACTION_CONFIRM], in.actionPressed[ACTION_CONFIRM]); }},
  };
  for (const Case& c : cases) {
    c.accept(0);
    c.push(true);
    c.push(false);
    Update();
    EXPECT_EQ(c.seen(), HeldPressed(0, 0)) << c.name << ": refused";
    c.accept(1);
    Update();
    EXPECT_EQ(c.seen(), HeldPressed(0, 0)) << c.name << ": allowed again";
  }
}

}  // namespace
