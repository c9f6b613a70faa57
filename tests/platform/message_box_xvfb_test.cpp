// The message box in a real window on an X server (Xvfb, which bootstrap installs): it stands where it is
// placed with the pixels the drawing function gives, and answers keys and clicks. Skipped where no Xvfb
// binary exists.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "platform/hooks.h"
#include "platform/log.h"
#include "platform/message_box/message_box_draw.h"
#include "platform/message_box/message_box_input.h"
#include "platform/message_box/message_box_window.h"
#include "support/scoped_env.h"
#include "support/x_server.h"
#include "support/xvfb_screen.h"

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;

using test::XvfbScreen;

// The shown hook is registered as the plain function OnShown, so the running case and its results
// pass through this global: the test fills in screen, text, kind and clicked before the box opens,
// and OnShown writes placed and differing.
struct Shown {
  XvfbScreen* screen = nullptr;
  std::string text;
  int kind = 0;
  std::vector<int> clicked;  // the button clicked, or none for keys
  platform::BoxRect placed;
  // Pixels that differ, or -1 while no comparison has taken place. OnShown leaves -1 when the
  // screen cannot be read or the sizes disagree, so the test's check for 0 fails then too.
  int differing = -1;
} gShown;

// Compares the screen under the box with the drawing function's image, then answers.
void OnShown(const platform::BoxRect& placed) {
  gShown.placed = placed;
  const platform::MessageBoxLayout box = platform::LayoutMessageBox(gShown.text, gShown.kind);
  platform::MessageBoxImage image;
  platform::DrawMessageBox(box, 0, -1, &image);
  if (gShown.screen->ReadScreen() && placed.width == image.width && placed.height == image.height) {
    gShown.differing = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        // Rows follow each other without padding at four bytes a pixel. The first three bytes are
        // packed with p[0] in the highest place for the comparison, and the fourth is left out.
        const uint8_t* p = image.rgba.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
        gShown.differing +=
            gShown.screen->Pixel(placed.x + x, placed.y + y) != uint32_t(p[0] << 16 | p[1] << 8 | p[2]);
      }
    }
  }
  // Without buttons to click, the keys move on to the next button and press it, which in the
  // OK/Cancel case must answer Cancel. Each press is followed by its release.
  if (gShown.clicked.empty()) {
    platform::PushMessageBoxKey(platform::MB_KEY_NEXT, true);
    platform::PushMessageBoxKey(platform::MB_KEY_NEXT, false);
    platform::PushMessageBoxKey(platform::MB_KEY_ENTER, true);
    platform::PushMessageBoxKey(platform::MB_KEY_ENTER, false);
    return;
  }
  for (int button : gShown.clicked) {
    // The click goes to the middle of the button in the layout's own coordinates; placed.x and
    // placed.y are not added.
    const platform::BoxRect& r = box.buttons[size_t(button)].rect;
    platform::PushMessageBoxClick(r.x + r.width / 2, r.y + r.height / 2, true);
    platform::PushMessageBoxClick(r.x + r.width / 2, r.y + r.height / 2, false);
  }
}

TEST(MessageBoxXvfbTest, BoxStandsCentredOnTheScreenWithItsPixelsAndAnswers) {
  if (test::FindProgram("Xvfb").empty()) GTEST_SKIP() << "no Xvfb binary on this machine";
  test::TempGameFolder folder;
  test::XServer server(kScreenWidth, kScreenHeight, folder.Path());
  XvfbScreen screen(folder.Path());
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  test::ScopedEnv display("DISPLAY", server.Display().c_str()), driver("SDL_VIDEODRIVER", "x11");
  platform::SetMessageBoxShownHook(&OnShown);
  platform::SetLogEnabled(true);  // a box that cannot open says why
  struct Case {
    const char* title;
    const char* text;
    int kind;
    std::vector<int> clicked;
    int answer;
  } cases[] = {
      {"初期化失敗",
       "実行ファイルの場所に「 fluidsynth 」が見つかりませんでした。\r\nMIDI再生なしで起動します。",
       platform::MB_KIND_OK_CANCEL,
       {},
       platform::MB_ANSWER_CANCEL},  // Tab, Enter
      {"Error!",
       "The following game folder does not exist. Abort startup.\r\n\r\n /no/such/game",
       platform::MB_KIND_OK,
       {0},
       platform::MB_ANSWER_OK},
      {"Ask", "Sure?", platform::MB_KIND_YES_NO, {1}, platform::MB_ANSWER_NO},
  };
  for (const Case& c : cases) {
    // A fresh value for each case keeps an earlier box's position or count from passing for this
    // one's.
    gShown = Shown{&screen, c.text, c.kind, c.clicked, {}, -1};
    EXPECT_EQ(platform::ShowMessageBox(c.title, c.text, c.kind), c.answer) << c.text;
    const platform::MessageBoxLayout box = platform::LayoutMessageBox(c.text, c.kind);
    EXPECT_EQ(gShown.placed.x, (kScreenWidth - box.width) / 2) << c.text;
    EXPECT_EQ(gShown.placed.y, (kScreenHeight - box.height) / 2) << c.text;
    EXPECT_EQ(gShown.differing, 0) << "the screen under the box differs from the drawn box: " << c.text;
  }
  // The hook outlasts the test unless removed, and gShown still points at the local screen.
  platform::SetMessageBoxShownHook(nullptr);
  platform::SetLogEnabled(false);
}

}  // namespace
