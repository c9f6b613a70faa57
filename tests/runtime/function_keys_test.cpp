// The function keys: frame skip, information mode, window sizes, full screen, reload, reset to the title,
// the Super key's rebuild, the screenshot with its confirmation and wait, and the F2 clipboard copy.

#include <gtest/gtest.h>

#include <string>

#include "authoring/data_writers.h"
#include "authoring/database_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "data/basic_data.h"
#include "data/common_event.h"
#include "data/database_load.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/common_event_reload.h"
#include "interpreter/main_interpreter.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "picture/picture_list.h"
#include "picture/zere_picture.h"
#include "platform/display/display.h"
#include "platform/font/font.h"
#include "platform/graphics/screen.h"
#include "platform/window.h"
#include "runtime/clipboard_copy.h"
#include "runtime/function_keys.h"
#include "runtime/graphics_recreation.h"
#include "runtime/play_scene.h"
#include "runtime/runtime_error.h"
#include "runtime/screenshot.h"
#include "runtime/window_title.h"
#include "state/error_report.h"
#include "state/scene_controller.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "test_play_fixture.h"
#include "variables/zere_variables.h"

namespace {

using test::KEY_ENTER;
using test::KEY_SHIFT;
using Frame = test::TestPlayToolTest::Frame;

// Builds on the test play fixture: it switches on the setting bytes the function keys look at and
// points the game folder at a temporary one, so that screenshots land there. Tests set the
// globals, send keys through Press and read the globals back. These globals outlive a single test,
// so whatever a test here changes has to be put back in TearDown or by the test itself.
class FunctionKeysTest : public test::TestPlayToolTest {
 protected:
  void SetUp() override {
    TestPlayToolTest::SetUp();
    // Forty zero bytes come first because the loop below writes up to index 31 without checking
    // the size.
    gBasicData.bytes.assign(40, 0);
    for (int b = BYTE_ENABLE_F4; b <= 31; ++b) gBasicData.bytes[size_t(b)] = 1;
    gBasicData.bytes[BYTE_ENABLE_F5] = 0;  // as every load of "Zere.dat" leaves it
    // Saved before it is overwritten; TearDown puts it back even when a test has pointed the
    // folder somewhere else again.
    savedFolder_ = gZereFolder;
    gZereFolder = folder_.Path();
  }
  void TearDown() override {
    gZereFolder = savedFolder_;
    // A rebuild still pending here would be carried out by the next test's first key pass in full
    // screen.
    gWinKeyRebuildPending = 0;
    gF12Reset = 0;
    gScreenShotFlag = 0;
    gSelectedTextToClipBoardF2 = gClipBoardUse = 0;
    // The clock, the size query and the maximise hook are installed by single tests and would
    // otherwise stay in place for the next one.
    SetScreenshotClock(nullptr);
    SetMaximizedClientSizeQuery(nullptr);
    platform::SetWindowMaximizeHook(nullptr);
    TestPlayToolTest::TearDown();
  }
  // One play-loop pass with these keys down (after a pass with none, so they count as newly pressed).
  void Press(std::set<int> keys) {
    Pass({});
    Pass({std::move(keys)});
    // Runs once per call, after the second pass. Press({}) is therefore a plain play-loop pass
    // without keys, which the Super key test uses to let time go on.
    HandleFunctionKeys();
  }

  test::TempGameFolder folder_;

 private:
  std::string savedFolder_;
};

TEST_F(FunctionKeysTest, F5StepsTheFrameSkipOnlyWhenItsByteIsSet) {
  Press({test::KEY_F5});
  EXPECT_EQ(gSystem.frameSkipMode, 0) << "the loader's byte 23 keeps F5 off";
  gBasicData.bytes[BYTE_ENABLE_F5] = 1;  // both loads of "Zere.dat" failed
  // The rows form one sequence, each starting from the mode the row before left: 0 to 1 to 2 and
  // back to 0, with the draw ratio at a half, a quarter and then full.
  const struct {
    int32_t mode;
    float ratio;
  } steps[] = {{1, 0.5f}, {2, 0.25f}, {0, 1.0f}};
  for (const auto& s : steps) {
    Press({test::KEY_F5});
    EXPECT_EQ(gSystem.frameSkipMode, s.mode);
    EXPECT_EQ(gFrameSkipSetting, s.mode);
    // Exact comparison of floats is fine here, since 0.5, 0.25 and 1.0 have exact binary forms.
    EXPECT_EQ(gSystem.drawRatio, s.ratio);
  }
}

TEST_F(FunctionKeysTest, F8TurnsTheInformationModeByTheRemainderOfTwo) {
  // The rows fit (mode + 1) % 2 with the C++ remainder, which keeps the sign of the dividend: -10
  // gives -9 % 2 = -1, while -11 gives -10 % 2 = 0. A negative mode can thus come out as -1 and
  // not as 1.
  const struct {
    int32_t from, to;
  } cases[] = {{0, 1}, {1, 0}, {-10, -1}, {-11, 0}, {-1, 0}};
  for (const auto& c : cases) {
    gSceneController.overlayMode = c.from;
    Press({test::KEY_F8});
    EXPECT_EQ(gSceneController.overlayMode, c.to) << c.from;
  }
  gSceneController.overlayMode = 1;
  Press({test::KEY_F8});
  Press({test::KEY_F8});
  EXPECT_EQ(gSceneController.overlayMode, 1) << "twice returns to the same mode";
  // The mode is still 1 from the double press, so a key that ignored the byte would show up as 0.
  gBasicData.bytes[BYTE_ENABLE_F8] = 0;
  Press({test::KEY_F8});
  EXPECT_EQ(gSceneController.overlayMode, 1) << "byte 24 off";
}

TEST_F(FunctionKeysTest, F4StepsTheWindowThroughItsSizesAt1920x1017) {
  // The sizes in the messages are 640 x 480 times the next scale plus 0.01: 2.01 gives 1286.4 x
  // 964.8, which fits 1920 x 1017, and 3.01 gives 1926.4 x 1444.8, which does not. A result of 0
  // stands for maximise. The margin is why 1280 x 960 refuses 2x although 2x is exactly that size.
  EXPECT_EQ(NextWindowSize(1.0, 1920, 1017, false), 2) << "2x needs 1286.4 x 964.8";
  EXPECT_EQ(NextWindowSize(2.0, 1920, 1017, false), 0) << "3x would need 1926.4 x 1444.8: maximise";
  EXPECT_EQ(NextWindowSize(2.0, 1920, 1017, true), 1) << "maximised goes back to 1x";
  EXPECT_EQ(NextWindowSize(1.0, 1280, 960, false), 0) << "2x needs one hundredth of the screen more";

  // From here the same steps are driven through the key itself. Each press starts from the state
  // the last one left: 1x, 2x, maximised, 1x.
  gWindowMode = 1;
  gWindowMaximized = 0;
  platform::SetWindowMaximizeHook(HookSysCommand);
  platform::SetWindowMagnification(1.0);
  // Supplies the client size that the presses below are measured against; with a smaller one the
  // first press would maximise instead of going to 2x.
  SetMaximizedClientSizeQuery([](int* w, int* h) { *w = 1920, *h = 1017; });
  Press({test::KEY_F4});
  EXPECT_EQ(platform::GetWindowMagnification(), 2.0);
  Press({test::KEY_F4});
  EXPECT_EQ(gWindowMaximized, 1);
  EXPECT_EQ(platform::GetWindowStyle(), platform::WINDOW_STYLE_BORDERLESS);
  Press({test::KEY_F4});
  EXPECT_EQ(gWindowMaximized, 0);
  EXPECT_EQ(platform::GetWindowMagnification(), 1.0);
  // The style is checked after both changes, because returning to 1x must also bring back the
  // frame that maximising took away.
  EXPECT_EQ(platform::GetWindowStyle(), platform::WINDOW_STYLE_FRAMED);
}

TEST_F(FunctionKeysTest, ShiftF11TogglesTheMaximisedWindowAndF11AloneOutsideTestPlay) {
  struct Case {
    int32_t testPlay;
    bool shift;
    int8_t byte25;
    bool toggles;
  };
  const Case cases[] = {
      {1, true, 0, true},    // Shift+F11 in test play does not look at byte 25
      {0, false, 1, true},   // F11 alone outside test play
      {0, false, 0, false},  // byte 25 off
  };
  platform::SetWindowMaximizeHook(HookSysCommand);
  for (const Case& c : cases) {
    gTestPlay = c.testPlay;
    gBasicData.bytes[BYTE_ENABLE_F11] = c.byte25;
    // Set anew for each row, so that a row does not depend on whether the one before it toggled.
    gWindowMode = 1;
    gWindowMaximized = 0;
    Press(c.shift ? std::set<int>{KEY_SHIFT, test::KEY_F11} : std::set<int>{test::KEY_F11});
    EXPECT_EQ(gWindowMaximized, c.toggles ? 1 : 0) << c.testPlay << c.shift;
    // The second press is made just for the rows that toggle, and it needs the maximised state
    // left by the first.
    if (c.toggles) {
      Press(c.shift ? std::set<int>{KEY_SHIFT, test::KEY_F11} : std::set<int>{test::KEY_F11});
      EXPECT_EQ(gWindowMaximized, 0) << "and back";
    }
  }
}

TEST_F(FunctionKeysTest, F11LeavingFullScreenRecreatesTheGraphics) {
  int recreations = 0;
  const std::vector<GraphicsStep> saved = GraphicsSteps();
  // Replaces one named step by a counter that adds the mode it is given. The sum of 1 checked
  // below therefore covers both the number of runs and the mode, since a run with mode 0 would add
  // nothing.
  SetGraphicsStep("tile attributes", [&](int mode) { recreations += mode; });
  // Outside test play, because F11 alone in test play reloads the event data instead.
  gTestPlay = 0;
  gWindowMode = 0;
  Press({test::KEY_F11});
  // The counter refers to a local variable, so the saved steps have to be back before the test
  // returns.
  GraphicsSteps() = saved;
  EXPECT_EQ(recreations, 1);
  EXPECT_EQ(gWindowMode, 1);
  EXPECT_TRUE(platform::IsWindowMode());
  EXPECT_EQ(platform::GetWindowMagnification(), 1.0);
}

TEST_F(FunctionKeysTest, F11AloneInTestPlayShowsTheNoticeAndReloadsTheEventData) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  test::DatabaseFolderScope folders(game);
  const std::string dataPath = gDataPath;
  gDataPath = game.Path() + "Data/";
  gMap.mapId = 3;  // the small game's start map, read again
  // Two marks are planted before the reload: the scroll position has to survive it, and the
  // parallel event has to be gone after it.
  gMap.displayX = 40;
  gMap.parallelCommonEvents.emplace_back().commonEventIndex = 0;
  gSystem.messageFontSize = 14;
  Press({test::KEY_F11});
  // Put back before the first ASSERT, which would leave the test at once on failure and skip a
  // later restore.
  gDataPath = dataPath;
  const std::vector<platform::RecordedString> notice = TextsStartingWith("");
  // Stops the test on a wrong count, as the loop indexes the seven heights by the notice's own
  // size.
  ASSERT_EQ(notice.size(), 7u);
  const int ys[] = {150, 168, 186, 204, 222, 249, 294};
  for (size_t i = 0; i < notice.size(); ++i) {
    EXPECT_EQ(notice[i].x, 50) << i;
    EXPECT_EQ(notice[i].y, ys[i]) << i;
    EXPECT_EQ(notice[i].color, 0xC8C8FFu) << i;
  }
  EXPECT_EQ(notice[1].text, "・マップファイル");
  EXPECT_EQ(gCommonEvents.size(), 4u) << "the common events of the file";
  EXPECT_TRUE(gMap.parallelCommonEvents.empty());
  EXPECT_EQ(gMap.displayX, 40);
  EXPECT_EQ(gSceneController.stateReplaced, 1);
  EXPECT_EQ(gSceneController.clearScreenRequest, 1);
  EXPECT_EQ(platform::GetDefaultFontSize(), 14);
}

TEST_F(FunctionKeysTest, F12ResetsToTheTitleOnlyWithTheSettingAndItsByte) {
  // The setting doubles as the expected value: 0 must leave the scene, the flag, the return code
  // and the pictures as they were, and 1 must change all four.
  for (int32_t setting : {0, 1}) {
    gF12Reset = setting;
    gSceneController.sceneState = SCENE_PLAY;
    gSceneController.stateReplaced = 0;
    gTitleReturnCode = 0;
    // Three pictures are put in each round, so an empty list afterwards can come just from the
    // reset.
    gPictures.pictures.assign(3, Zere_Picture());
    Press({test::KEY_F12});
    EXPECT_EQ(gSceneController.sceneState, setting ? SCENE_TITLE : SCENE_PLAY) << setting;
    EXPECT_EQ(gSceneController.stateReplaced, setting) << setting;
    EXPECT_EQ(gTitleReturnCode, setting) << setting;
    EXPECT_EQ(gPictures.pictures.empty(), setting == 1) << setting;
  }
}

TEST_F(FunctionKeysTest, TheSuperKeyRebuildsOnceTheFullScreenWindowIsActiveAgain) {
  int recreations = 0;
  const std::vector<GraphicsStep> saved = GraphicsSteps();
  SetGraphicsStep("work screens", [&](int mode) { recreations += mode; });
  gWindowMode = 0;
  // The press itself only sets the pending mark. The rebuild waits for a later pass that finds the
  // window active, so the three presses check the noting, the holding back and the carrying out in
  // turn.
  Press({test::KEY_SUPER});
  EXPECT_EQ(gWinKeyRebuildPending, 1);
  EXPECT_EQ(recreations, 0) << "noted at the press, rebuilt at a later pass";
  devices.windowActive = false;
  Press({});
  EXPECT_EQ(recreations, 0) << "not while the window is inactive";
  devices.windowActive = true;
  Press({});
  GraphicsSteps() = saved;
  EXPECT_EQ(recreations, 1);
  EXPECT_EQ(gWinKeyRebuildPending, 0);
}

time_t FixedTime() { return 1797134706; }  // a fixed second; the name follows the local time

TEST_F(FunctionKeysTest, PrintScreenSavesTheScreenConfirmsAndWaitsForAKey) {
  gScreenShotFlag = 1;
  SetScreenshotClock(&FixedTime);
  // Built from the same second that the clock returns, so the expected name agrees with the saved
  // one in whatever time zone the test runs.
  const std::string name = ScreenshotFileName(FixedTime());
  gSceneController.overlayMode = 0;
  // The first frame holds no key and keeps the confirmation open; Escape in the second ends it,
  // which makes the two waits counted below.
  Script({{}, {{test::KEY_ESCAPE}}});
  Press({183});
  EXPECT_TRUE(folder_.Exists(name)) << name;
  EXPECT_EQ(platform::GetWindowTitle(), "スクリーンショット撮影中です、しばらくお待ち下さい");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"スクリーンショットを撮影しました", name}));
  EXPECT_EQ(Waits(), 2);
  EXPECT_EQ(gSceneController.overlayMode, -11) << "test play rebuilds the frame-rate title";
}

TEST_F(FunctionKeysTest, AScreenshotThatCannotBeWrittenSaysSo) {
  gScreenShotFlag = 1;
  SetScreenshotClock(&FixedTime);
  // The missing subfolder is what makes the write fail. TearDown restores the folder from its own
  // saved copy, so this second change needs no restore here.
  gZereFolder = folder_.Path() + "no such folder/";
  Script({{{KEY_ENTER}}});
  Press({183});
  ASSERT_FALSE(Texts().empty());
  EXPECT_EQ(Texts()[0], "スクリーンショットの保存に失敗しました.");
  // Switched after the drawn text has been compared, because that comparison expects the Japanese
  // message.
  gLanguage = 1;
  EXPECT_STREQ(TranslateText(u"スクリーンショットの保存に失敗しました."), "Failed to save screenshot.");
}

TEST_F(FunctionKeysTest, F11OrF12InTheConfirmationRunTheKeysOnceWithoutASecondScreenshot) {
  struct Case {
    std::set<int> keys;  // held with Print Screen in the wait
    int32_t scene, maximized;
  };
  const Case cases[] = {
      {{test::KEY_F12}, SCENE_TITLE, 0},
      {{KEY_SHIFT, test::KEY_F11}, SCENE_PLAY, 1},
  };
  platform::SetWindowMaximizeHook(HookSysCommand);
  for (const Case& c : cases) {
    gScreenShotFlag = 1;
    gF12Reset = 1;
    gWindowMode = 1;
    gWindowMaximized = 0;
    gSceneController.sceneState = SCENE_PLAY;
    SetScreenshotClock(&FixedTime);
    // A value other than the 0 used in the plain screenshot test, so a rewritten mode would be
    // noticed.
    gSceneController.overlayMode = 7;
    // Draws pile up across the rows; without clearing, the second row would count the first row's
    // confirmation as well.
    platform::ClearRecordedStringDraws();
    Frame held{c.keys};
    // With Print Screen in the same frame as F12 or Shift+F11, the key handling started from
    // within the wait sees both, which is the situation where a second screenshot could begin.
    held.keys.insert(183);  // Print Screen still held
    Script({held});
    Press({183});
    EXPECT_EQ(Waits(), 1) << "one wait: the nested call takes no second screenshot";
    EXPECT_EQ(TextsStartingWith("スクリーンショットを撮影しました").size(), 1u);
    EXPECT_EQ(gSceneController.sceneState, c.scene);
    EXPECT_EQ(gWindowMaximized, c.maximized);
    EXPECT_EQ(gSceneController.overlayMode, 7) << "left as it was";
  }
}

TEST_F(FunctionKeysTest, ClosingTheWindowDuringTheConfirmationEndsTheGame) {
  gScreenShotFlag = 1;
  SetScreenshotClock(&FixedTime);
  gSceneController.sceneState = SCENE_PLAY;
  // No key is held in this frame; its last field closes the window, so the wait ends for that
  // reason alone.
  Script({{{}, 0, 0, true}});
  Press({183});
  EXPECT_EQ(gSceneController.sceneState, SCENE_QUIT);
  EXPECT_EQ(gCommandSteps, COMMAND_STEP_LIMIT);
}

// Builds a command from its argument list alone, the first argument being the command code; the
// other fields keep their defaults.
EventCommand Line(std::vector<int32_t> args) {
  EventCommand c;
  c.args = std::move(args);
  return c;
}

// Keys held in the runtime error report's wait, raised by a command of a called common event: the reload and
// the reset leave the calling chain and the common events alone until the play loop handles the keys.
TEST_F(FunctionKeysTest, F11AndF12InAReportsWaitTakeEffectAtThePlayLoopsKeyPass) {
  struct Case {
    const char* name;
    std::set<int> keys;  // held at the report's first poll
    std::vector<Frame> script;
    bool reload;  // else the reset to the title
  };
  // The last row needs a scripted frame because the screenshot opens a wait of its own, which
  // Enter ends.
  const Case cases[] = {
      {"F11", {test::KEY_F11}, {}, true},
      {"F12", {test::KEY_F12}, {}, false},
      {"F11 and Print Screen: the screenshot's wait on the way", {test::KEY_F11, 183}, {{{KEY_ENTER}}}, true},
  };
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  test::DatabaseFolderScope folders(game);
  const std::string dataPath = gDataPath;
  gDataPath = game.Path() + "Data/";
  InstallRuntimeErrorReport();
  // Map event 5 calls common event 0, whose first line calls the missing common event 99.
  const std::vector<EventCommand> mapEvent = {Line({210, 500000}), Line({COMMAND_END})};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSceneController.sceneState = SCENE_PLAY;
    gSceneController.stateReplaced = 0;
    gEventsHalted = 0;
    gF12Reset = 1;
    gScreenShotFlag = 1;
    SetScreenshotClock(&FixedTime);
    gMap.mapId = 3;
    gPictures.pictures.assign(3, Zere_Picture());
    // One common event in memory against four in the file: the list's size tells whether it has
    // been read again, 1 during the update and 4 after the reload.
    gCommonEvents.assign(1, CommonEvent());
    gCommonEvents[0].commands = {Line({210, 500099}), Line({COMMAND_END})};
    gMainInterpreter->Setup(true);
    gMainInterpreter->Start(&mapEvent, 5, -1);
    gCommandSteps = 0;
    // An empty pass first, so that the keys set next count as newly pressed when the report polls
    // them.
    Pass({});
    SetDevices({c.keys});
    Script(c.script);
    // Runs the chain from map event 5 into common event 0, where the call to 500099 finds no event
    // and raises the report. The held key is met inside that report's wait, while the caller is
    // still on the stack.
    gMainInterpreter->Update();

    // An ASSERT, since the next lines index the first child.
    ASSERT_EQ(gMainInterpreter->children.size(), 1u) << "the caller's child is not destroyed under it";
    EXPECT_EQ(gMainInterpreter->children[0].commonEventId, 0);
    EXPECT_EQ(gMainInterpreter->children[0].line, 0) << "no later line runs";
    EXPECT_EQ(gCommonEvents.size(), 1u) << "the running list is not read again";
    EXPECT_EQ(gPictures.pictures.size(), 3u);
    EXPECT_EQ(gSceneController.sceneState, SCENE_PLAY);
    EXPECT_EQ(gSceneController.stateReplaced, 1) << "the rest of the frame is skipped";

    Pass({c.keys});  // the play loop's pass: still held, not pressed again
    // As the keys are no longer new presses in this pass, what happens now comes from the request
    // noted during the wait.
    HandleFunctionKeys();
    if (c.reload) {
      EXPECT_EQ(gCommonEvents.size(), 4u) << "the common events of the file";
      EXPECT_TRUE(gMainInterpreter->children.empty());
      EXPECT_EQ(gSceneController.sceneState, SCENE_PLAY);
    } else {
      EXPECT_EQ(gSceneController.sceneState, SCENE_TITLE);
      EXPECT_TRUE(gPictures.pictures.empty());
    }
    EXPECT_EQ(gSceneController.stateReplaced, 1);
  }
  gDataPath = dataPath;
  gEventsHalted = 0;
  gSceneController.stateReplaced = 0;
  SetRuntimeErrorReport(nullptr);
  SetRuntimeErrorSink(nullptr);
}

// A report whose wait opens before the play loop's key pass (in the start map's entry, the player placed
// beyond the map): F11 or F12 held there lets no event command run until the key pass carries it out.
TEST_F(FunctionKeysTest, F11AndF12InAReportsWaitBeforeTheKeyPassLetNoCommandRunFirst) {
  const struct {
    const char* name;
    int key;
    int32_t scene;  // after the key pass
  } cases[] = {{"F11", test::KEY_F11, SCENE_PLAY}, {"F12", test::KEY_F12, SCENE_TITLE}};
  constexpr int32_t kCounter = 15000001;  // self variable 1 of common event 0
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  std::vector<CommonEvent> events(1);
  events[0].start = 0x21;  // started automatically while V0 == 0: every frame adds 1 to the counter
  // 1600001 reaches from inside the event the same self variable that the test reads from outside
  // as kCounter.
  events[0].commands = {test::MakeCommand({121, 1600001, 1, 0, 1 << 8}), test::MakeCommand({COMMAND_END})};
  game.WriteFile("Data/BasicData/CommonEvent.dat", test::WriteCommonEventFile(events, test::PlainUtf8File()));
  test::DatabaseFolderScope folders(game);
  const std::string dataPath = gDataPath;
  gDataPath = game.Path() + "Data/";
  LoadDatabases(true);  // the start map's file is named in the system database
  InstallRuntimeErrorReport();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh controller for each row also drops any reload or reset request of the row before.
    gSceneController = SceneController();
    gSceneController.sceneState = SCENE_PLAY;
    // Makes the frame below enter map 3, with the player at a position that raises the report
    // during the entry.
    gSceneController.transferMapId = 3;
    gSceneController.transferX = 2000;  // half-tiles, beyond the map
    gEventsHalted = 0;
    gF12Reset = 1;
    gMap = Zere_Map();
    // Without the automatic event loaded, a counter that stays at 0 would prove nothing.
    ASSERT_EQ(ReloadCommonEvents(), 1);
    gMainInterpreter->Setup(true);
    gVariables.SetValue(kCounter, 0);
    PlayScene scene;
    Pass({});
    SetDevices({{c.key}});  // held at the report's first poll
    Script({});
    scene.UpdateFrame();
    ASSERT_EQ(gSceneController.sceneState, SCENE_PLAY) << "the map was entered";
    EXPECT_NE(gSceneController.errorLogText.find("マップ外"), std::string::npos)
        << "the report was raised: " << gSceneController.errorLogText;
    EXPECT_EQ(gVariables.GetValue(kCounter), 0) << "no command ran in the frame of the report";

    Pass({{c.key}});  // the play loop's pass: still held, not pressed again
    HandleFunctionKeys();
    EXPECT_EQ(gSceneController.sceneState, c.scene);
    EXPECT_EQ(gSceneController.stateReplaced, 1) << "carried out at the key pass";
    // Both requests are used up by the key pass, so a later pass would not repeat them.
    EXPECT_EQ(gSceneController.reloadAsked + gSceneController.resetAsked, 0);
    // The counter is checked once more, as the key pass must not run the automatic event either.
    EXPECT_EQ(gVariables.GetValue(kCounter), 0);
  }
  gDataPath = dataPath;
  gEventsHalted = 0;
  // Leaves neither the entered map nor the transfer far outside it behind for the tests that
  // follow.
  gSceneController = SceneController();
  gMap = Zere_Map();
  SetRuntimeErrorReport(nullptr);
  SetRuntimeErrorSink(nullptr);
}

}  // namespace
