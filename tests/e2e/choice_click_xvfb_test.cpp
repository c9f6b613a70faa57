// A real click on a choice: a game in mouse mode 1 (system variable 73) played by `zere` in an X server with
// a window manager, clicked through the server (xdotool: one quick press and release, as a touchpad tap
// gives) in the 1x and 2x windows and in the maximised one. The game ends once the choice is taken.
// Skipped where Xvfb, openbox, xdotool or xwininfo is missing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "data/common_event.h"
#include "e2e/x_game_window.h"
#include "support/x_server.h"

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kGameWidth = 640, kGameHeight = 480;
constexpr int32_t kMouseMode = 9000073;

// One automatic common event (while the mouse mode is 0): mouse mode 1, a save to slot 1 (its file, under the
// lower-cased name, is the test's sign that the choice comes next), one choice, then the game ends.
void WriteChoiceGame(const test::TempGameFolder& folder) {
  test::WriteSmallGame(folder);
  std::vector<CommonEvent> events(1);
  events[0].name = "ask";
  events[0].start = 0x21;  // automatic, when the condition variable equals the value
  events[0].conditionVariable = kMouseMode;
  events[0].conditionValue = 0;
  events[0].commands = {test::MakeCommand({121, kMouseMode, 1, 0, 0}), test::MakeCommand({220, 0, 1}),
                        test::MakeCommand({102, 1}, {"Click here"}), test::MakeCommand({175}),
                        test::MakeCommand({0})};
  folder.WriteFile("Data/BasicData/CommonEvent.dat",
                   test::WriteCommonEventFile(events, test::PlainUtf8File()));
}

struct Step {
  const char* key;
  int width, height;  // the window's client area after it
};

struct Case {
  std::vector<Step> steps;  // keys pressed before the click
  int clickX, clickY;       // a point of the client area
};

TEST(ChoiceClickXvfbTest, AQuickClickOnTheChoiceTakesItAtEveryWindowSize) {
  for (const char* program : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"})
    if (test::FindProgram(program).empty()) GTEST_SKIP() << "no " << program << " on this machine";
  // The one choice is centred on the game pixel (320, 170): the window's automatic place is x = tile size
  // (32) x 10 - width / 2 and y = 170 - height / 2. A window point maps to the game screen through the
  // magnification; the maximised window shows the screen at 1080 / 480 = 2.25 times, 240 pixels from the
  // left.
  const Case cases[] = {
      {{}, 320, 170},
      {{{"F4", 1280, 960}}, 640, 340},
      {{{"F4", 1280, 960}, {"F4", kScreenWidth, kScreenHeight}}, 240 + 720, 382},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.steps.size()) + " presses of F4");
    test::TempGameFolder folder;
    WriteChoiceGame(folder);
    test::XServer server(kScreenWidth, kScreenHeight);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(server.StartWindowManager()) << "openbox did not start";
    e2e::GameWindow window(server, folder.Path(), folder.PathOf("zere.log"));
    ASSERT_TRUE(window.Find(kGameWidth, kGameHeight)) << "no game window";
    for (const Step& step : c.steps) {
      const e2e::WindowState w = window.Press(step.key, step.width, step.height);
      ASSERT_EQ(w.width, step.width);
      ASSERT_EQ(w.height, step.height);
    }
    for (int tries = 0; tries < 400 && !folder.Exists("save/savedata01.sav"); ++tries) window.AwaitExit(50);
    ASSERT_TRUE(folder.Exists("save/savedata01.sav")) << "the event did not reach the choice";
    ASSERT_EQ(window.AwaitExit(500), -1) << "the game ended before the click";
    // The choice takes clicks once it has opened and shown its text, some frames after the event reached
    // it; on a busy machine those frames may come late, so the quick click is repeated until the game ends.
    int exitCode = -1;
    for (int clicks = 0; clicks < 30 && exitCode == -1; ++clicks) {
      window.Click(c.clickX, c.clickY);
      exitCode = window.AwaitExit(1000);
    }
    EXPECT_EQ(exitCode, 0) << "no click took the choice";
  }
}

}  // namespace
