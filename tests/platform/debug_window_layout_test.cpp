#include <gtest/gtest.h>

#include <string>

#include "platform/debug_window/debug_window.h"
#include "platform/font/soft_text.h"

namespace {

// The texts the debug window shows in its bar fit their places: the status line ends before the button, the
// label inside the button, and the button inside the window.
TEST(DebugWindowLayoutTest, TheBarsTextsFitBesideAndInsideTheButton) {
  const struct {
    const char* what;
    std::string text;
    platform::GlyphStyle style;
    int left;
    int right;  // the first pixel the text must not reach
  } cases[] = {
      {"status line", " F3:デバッグウィンドウ切換", platform::ToolWindowStatusStyle(),
       platform::TOOL_STATUS_X, platform::TOOL_BUTTON_X},
      {"button label", "ログ保存", platform::ToolWindowTextStyle(),
       platform::TOOL_BUTTON_X + platform::TOOL_BUTTON_LABEL_X,
       platform::TOOL_BUTTON_X + platform::TOOL_BUTTON_WIDTH},
  };
  for (const auto& c : cases) {
    const int width = platform::SoftTextWidth(c.text, c.style);
    EXPECT_GT(width, 0) << c.what;
    EXPECT_LE(c.left + width, c.right) << c.what << " is cut: " << width << " pixels from x = " << c.left;
  }
  EXPECT_LE(platform::TOOL_BUTTON_X + platform::TOOL_BUTTON_WIDTH, platform::TOOL_WINDOW_WIDTH);
  EXPECT_EQ(platform::TOOL_WINDOW_WIDTH, 200) << "start-up places the window by this width";
}

}  // namespace
