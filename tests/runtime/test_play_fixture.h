#pragma once
// Test play on the recording backend with scripted devices, for the function keys, the viewers and the
// overlay: every wait of a modal loop takes the next device frame of a script.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "input_fixture.h"
#include "messages/translate.h"
#include "platform/font/string_recording.h"
#include "platform/hooks.h"
#include "recorded_draws.h"
#include "state/startup_globals.h"

namespace test {

// Kit scan codes of the keys the tools read.
enum ToolKey {
  KEY_ENTER = 28, KEY_CTRL = 29, KEY_SHIFT = 42, KEY_F2 = 60, KEY_F3 = 61, KEY_F4 = 62, KEY_F5 = 63,
  KEY_F7 = 65, KEY_F8 = 66, KEY_F9 = 67, KEY_F11 = 87, KEY_F12 = 88, KEY_UP = 200, KEY_DOWN = 208,
  KEY_SUPER = 219, KEY_ESCAPE = 1
};

class TestPlayToolTest : public ScriptedInputTest {
 protected:
  void SetUp() override {
    previousWait_ = platform::GetHooks().modalWaitPass;
    StartScreen(640, 480);
  }
  void TearDown() override {
    platform::GetHooks().modalWaitPass = previousWait_;
    Current() = nullptr;
    graphics_.reset();
    gTestPlay = savedTestPlay_;
    ScriptedInputTest::TearDown();
  }

  // A fresh game in test play, Japanese texts, on a recording screen of this size.
  void StartScreen(int width, int height, int scale = 1, int tileSize = 32) {
    ScreenSettings s;
    s.width = width, s.height = height, s.scale = scale, s.tileSize = tileSize;
    graphics_.reset();
    Start(s);
    graphics_.emplace(width, height);
    gTestPlay = 1;
    gLanguage = 0;
    gSceneController.sceneState = SCENE_PLAY;
    platform::GetHooks().modalWaitPass = &Wait;
    Current() = this;
    script_.clear();
    passes_ = 0;
    platform::ClearRecordedStringDraws();
    platform::ClearRecordedGraphicsCalls();
  }


 public:
  // The keys held, the mouse buttons and the wheel for one poll of a modal loop.
  struct Frame {
    std::set<int> keys;
    int buttons = 0;
    int wheel = 0;
    bool closing = false;
    int mouseX = -1, mouseY = -1;  // -1 leaves the cursor where it is
  };

 protected:
  // Wait i of a modal loop sets the devices to frame i for the next poll; past the end the window closes.
  void Script(std::vector<Frame> frames) { script_ = std::move(frames), passes_ = 0; }
  void SetDevices(const Frame& f) {
    for (int i = 0; i < 256; ++i) devices.keys[i] = f.keys.count(i) != 0;
    devices.mouseButtons = f.buttons;
    devices.wheel = f.wheel;
    if (f.mouseX >= 0) devices.mouseX = f.mouseX;
    if (f.mouseY >= 0) devices.mouseY = f.mouseY;
  }
  // SetDevices alone gives the devices of a modal loop's first poll; Pass also runs one input update, as a
  // play-loop pass does before the function keys.
  void Pass(const Frame& f) {
    SetDevices(f);
    Update();
  }
  int Waits() const { return passes_; }
  // `count` presses of a key: down at every other wait.
  static std::vector<Frame> Presses(int key, int count) {
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) frames.push_back(Frame{{key}}), frames.push_back(Frame{});
    return frames;
  }

  // The texts drawn, in order.
  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const platform::RecordedString& s : platform::RecordedStringDraws()) texts.push_back(s.text);
    return texts;
  }
  static std::vector<platform::RecordedString> TextsStartingWith(const std::string& prefix) {
    std::vector<platform::RecordedString> found;
    for (const platform::RecordedString& s : platform::RecordedStringDraws()) {
      if (s.text.rfind(prefix, 0) == 0) found.push_back(s);
    }
    return found;
  }

 private:
  static TestPlayToolTest*& Current() {
    static TestPlayToolTest* current = nullptr;
    return current;
  }
  static int Wait() {
    TestPlayToolTest* t = Current();
    const size_t i = size_t(t->passes_++);
    if (i >= t->script_.size() || t->script_[i].closing) return -1;
    t->SetDevices(t->script_[i]);
    return 0;
  }

  std::optional<ScopedRecordingGraphics> graphics_;
  std::vector<Frame> script_;
  int passes_ = 0;
  int (*previousWait_)() = nullptr;
  int32_t savedTestPlay_ = gTestPlay;
};

}  // namespace test
