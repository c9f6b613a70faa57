#pragma once
// Scripted device frames for the input-state tests: the platform's device queries answer from `devices`,
// the screen and gSystem are fresh, the input record is new, and a few empty updates settle what the
// update remembers from earlier tests.

#include <gtest/gtest.h>

#include <optional>

#include "platform/input/scripted_devices.h"
#include "runtime/replay_record.h"
#include "screen_settings.h"
#include "state/input_state.h"
#include "support/fresh_game.h"

namespace test {

class ScriptedInputTest : public FreshGameTest {
 protected:
  void SetUp() override { Start(ScreenSettings{}); }
  void TearDown() override {
    platform::SetScriptedDevices(nullptr);
    gReplayMode = gReplayEndRequest = 0;
    gReplay = ReplayRecord();
    screen_.reset();
  }

  // Restarts with other screen settings.
  void Start(const ScreenSettings& settings) {
    screen_.reset();
    screen_.emplace(settings);
    devices = platform::ScriptedDevices{};
    platform::SetScriptedDevices(&devices);
    gReplayMode = gReplayEndRequest = 0;
    ResetInputFlags();
    Update(3);
    gReplay = ReplayRecord();
  }

  void Update(int times = 1) {
    for (int i = 0; i < times; ++i) InputState::Update();
  }
  void Key(int scanCode, bool down) { devices.keys[scanCode] = down; }
  void AttachPad(int type = platform::PAD_TYPE_UNKNOWN) {
    devices.padPresent = true;
    devices.padType = type;
  }

  platform::ScriptedDevices devices;

 private:
  std::optional<ScopedScreenSettings> screen_;
};

}  // namespace test
