/*
 * Checks the window title text, which depends on a step number and two globals, the language and
 * the software mode flag. Step -1 gives the game's own title and steps from 0 up give a startup
 * gauge. The fixture fills the title strings before each test and puts the globals back
 * afterwards. A last test follows the maximised flag through both system commands.
 */
#include "runtime/window_title.h"

#include <gtest/gtest.h>

#include <string>

#include "data/basic_data.h"
#include "messages/translate.h"
#include "platform/display/display.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "support/fresh_game.h"

namespace {

class StartUpWindowTitleTest : public test::FreshGameTest {
 protected:
  void SetUp() override {
    InitBasicData();
    gBasicData.strings[STRING_TITLE] = "Quest<SOFT>";
    gBasicData.strings[STRING_TITLE_ADDITION] = " Ver1";
  }
  void TearDown() override {
    gLanguage = savedLanguage_;
    gSoftModeFlag = 0;
    InitBasicData();
  }
  // Read when the fixture is constructed, before a test can change the language.
  int32_t savedLanguage_ = gLanguage.load();
};

TEST_F(StartUpWindowTitleTest, StartupStepsShowTheGaugeAndTheSoftTagInBothLanguages) {
  // The tag <SOFT> is removed from the title even with the flag set. The gauge has four places, so
  // step 2 gives two filled and two empty, while step 6 gives six filled and none empty.
  const struct {
    int32_t language;
    int step;
    int soft;
    std::string expected;
  } cases[] = {
      {0, -1, 1, "Quest Ver1　 　 F4:画面変更 / F8:情報変更"},
      {1, -1, 1, "Quest Ver1      F4:Change Display / F8:Change Info"},
      {0, 0, 0, "起動中です、初期化処理を行っています □ □ □ □   "},
      {0, 1, 0, "起動中です、初期化処理を行っています ■ □ □ □   "},
      {0, 2, 1, "起動中です、初期化処理を行っています ■ ■ □ □   【ソフトウェアモード】"},
      {0, 3, 0, "起動中です、初期化処理を行っています ■ ■ ■ □   "},
      {0, 4, 0, "起動中です、初期化処理を行っています ■ ■ ■ ■   "},
      {0, 6, 0, "起動中です、初期化処理を行っています ■ ■ ■ ■ ■ ■   "},
      {1, 0, 0, "Starting up, initializing system ||||  "},
      {1, 2, 0, "Starting up, initializing system //||  "},
      {1, 4, 1, "Starting up, initializing system ////  [Software Mode]"},
  };
  for (const auto& c : cases) {
    gLanguage = c.language;
    gSoftModeFlag = c.soft;
    EXPECT_EQ(WindowTitleText(c.step), c.expected)
        << "language " << c.language << " step " << c.step << " soft " << c.soft;
  }
  gLanguage = 1;
  UpdateWindowTitle(-1);
  EXPECT_EQ(platform::GetWindowTitle(), "Quest Ver1      F4:Change Display / F8:Change Info");
}

TEST_F(StartUpWindowTitleTest, MaximiseAndRestoreKeepTheFlag) {
  HookSysCommand(true);
  EXPECT_EQ(gWindowMaximized, 1);
  HookSysCommand(false);
  EXPECT_EQ(gWindowMaximized, 0);
}

}  // namespace
