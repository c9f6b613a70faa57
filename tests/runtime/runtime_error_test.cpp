// The runtime error report: what it appends to "Zere_ErrorLog.txt" and the debug log, when it stays silent,
// how the player dismisses it, and the quit path.

#include <gtest/gtest.h>

#include <cstdio>

#include "authoring/temp_game_folder.h"
#include "data/basic_data.h"
#include "files/image_cache.h"
#include "files/text_conversion.h"
#include "input_fixture.h"
#include "interpreter/call_trace.h"
#include "interpreter/zere_interpreter.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "platform/debug_window/debug_window.h"
#include "platform/font/string_recording.h"
#include "platform/input/mouse.h"
#include "platform/platform.h"
#include "platform/system/launcher.h"
#include "recorded_draws.h"
#include "runtime/debug_log.h"
#include "runtime/function_keys.h"
#include "runtime/replay_record.h"
#include "runtime/runtime_error.h"
#include "state/error_report.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"
#include "support/hidden_window.h"
#include "support/runtime_error_capture.h"

namespace {

// Needs no input or game folder of its own, as the tests link interpreters by hand and compare the
// text built from them.
class CallTraceTest : public test::FreshGameTest {};

constexpr int kEnter = 28, kF12 = 88;

// A playing scene in a temporary game folder, with scripted devices and the execution point cleared.
class RuntimeErrorTest : public test::ScriptedInputTest {
 protected:
  void SetUp() override {
    test::ScriptedInputTest::SetUp();
    // With the report installed, the scene set to play and no event or line current, a report is
    // shown and logged. A test that wants silence has to change one of these.
    InstallRuntimeErrorReport();
    savedFolder_ = gZereFolder;
    gZereFolder = folder_.Path();
    gSceneController.sceneState = SCENE_PLAY;
    gDebugLog.clear();
    gCurrentMapEventId = gCurrentCommonEventId = -1;
    gCurrentLine = 0;
    // Index 1 selects code page 932 for the debug log, and language 0 below gives the Japanese
    // texts that the tests expect.
    gCharsetIndex = 1;
    savedLanguage_ = gLanguage;
    gLanguage = 0;
  }
  void TearDown() override {
    gZereFolder = savedFolder_;
    gLanguage = savedLanguage_;
    gDebugLog.clear();
    // Both hooks are global, so they are taken out before the base fixture goes; otherwise later
    // tests would still report through them.
    SetRuntimeErrorReport(nullptr);
    SetRuntimeErrorSink(nullptr);
    test::ScriptedInputTest::TearDown();
  }
  std::string ErrorLog() const { return folder_.ReadFile("Zere_ErrorLog.txt"); }

  test::TempGameFolder folder_;

 private:
  std::string savedFolder_;
  int32_t savedLanguage_ = 0;
};

TEST_F(RuntimeErrorTest, ErrorLogHoldsTheThreeLinesAndTheHyphenLine) {
  const std::string folder = folder_.Path();
  struct Case {
    const char* name;
    std::string line1, line2, line3, logged;
  };
  // An empty line still writes its line break, so an entry keeps its three lines whatever they
  // hold. The folder is treated in two ways: line1 loses everything up to and including its first
  // occurrence, line2 and line3 lose it just where they begin with it.
  const Case cases[] = {
      {"plain", "a", "b", "c", "a\r\nb\r\nc\r\n--------------------\r\n"},
      {"empty lines", "", "", "", "\r\n\r\n\r\n--------------------\r\n"},
      {"Japanese", "画像が見つかりません", "イベント", "", "画像が見つかりません\r\nイベント\r\n\r\n--------------------\r\n"},
      {"line1 keeps what follows the folder, its opening words dropped", "File " + folder + "Data/a.png missing",
       "", "", "Data/a.png missing\r\n\r\n\r\n--------------------\r\n"},
      {"line1 is cut at the first of two folders", "at " + folder + "a and " + folder + "b", "", "",
       "a and " + folder + "b\r\n\r\n\r\n--------------------\r\n"},
      {"line1 without the folder stays whole", "no folder here", "", "",
       "no folder here\r\n\r\n\r\n--------------------\r\n"},
      {"line1 that is only the folder becomes empty", folder, "", "", "\r\n\r\n\r\n--------------------\r\n"},
      {"line2 and line3 lose only a leading folder", "", folder + "Data/b.png", folder + "x",
       "\r\nData/b.png\r\nx\r\n--------------------\r\n"},
      {"a folder later in line2 or line3 stays", "", "at " + folder + "b", "at " + folder + "c",
       "\r\nat " + folder + "b\r\nat " + folder + "c\r\n--------------------\r\n"},
  };
  for (const Case& c : cases) {
    // Reports are appended, so the file is removed to leave one entry for each comparison.
    std::remove((folder + "Zere_ErrorLog.txt").c_str());
    test::ScriptedModalWait wait;
    ShowRuntimeError(false, c.line1, c.line2, c.line3);
    EXPECT_EQ(ErrorLog(), c.logged) << c.name;
  }
  // Holds the last case alone, not a history as the file does. The lines are joined by a bare line
  // feed, without the hyphen line, and the empty line1 accounts for the leading break.
  EXPECT_EQ(gSceneController.errorLogText, "\nat " + folder + "b\nat " + folder + "c");
}

TEST_F(RuntimeErrorTest, SilentWhileTheStateIsReplacedOrTheSceneIsNotPlaying) {
  test::ScriptedModalWait wait;
  // Each of the two conditions is tried with the other one off, so either must be enough to keep
  // the report out of the error log, the debug log and the player's way.
  gSceneController.stateReplaced = 1;
  ShowRuntimeError(false, "a", "b", "c");
  gSceneController.stateReplaced = 0;
  gSceneController.sceneState = SCENE_TITLE;
  ShowRuntimeError(false, "a", "b", "c");
  EXPECT_FALSE(folder_.Exists("Zere_ErrorLog.txt"));
  EXPECT_TRUE(gDebugLog.empty());
  EXPECT_EQ(wait.Passes(), 0);
}

TEST_F(RuntimeErrorTest, DebugLogEntryCarriesTheLocationTagInTheGamesCodePage) {
  struct Case {
    int32_t language, mapEvent, commonEvent, line;
    std::string tag;
  };
  // An id of -1 leaves its part out of the tag. With both set, map event 5 and common event 30 are
  // joined by a slash before the line number, and the language changes the words around the
  // numbers.
  const Case cases[] = {
      {0, -1, -1, 7, " -->[7行]"},
      {0, 5, -1, 12, " -->[MapEv 5/12行]"},
      {0, -1, 30, 3, " -->[ｺﾓﾝ30/3行]"},
      {0, 5, 30, 3, " -->[MapEv 5/ｺﾓﾝ30/3行]"},
      {1, 5, 30, 3, " -->[MapEv 5/Common30/3line]"},
  };
  for (const Case& c : cases) {
    gDebugLog.clear();
    gLanguage = c.language;
    gCurrentMapEventId = c.mapEvent;
    gCurrentCommonEventId = c.commonEvent;
    gCurrentLine = c.line;
    test::ScriptedModalWait wait;
    ShowRuntimeError(false, "エラー", "", "x");
    // The tag follows the third line, before its break, and the empty second line keeps its place.
    const std::string expected = "エラー\r\n\r\nx" + c.tag + "\r\n";
    EXPECT_EQ(CodePageToUtf8(gDebugLog, "jpn_jpn.932"), expected) << c.tag;
    // The first character is 0x83 0x47 in code page 932 but begins with 0xE3 in UTF-8, so one byte
    // tells the two apart.
    EXPECT_EQ(uint8_t(gDebugLog[0]), 0x83) << "the entry is in code page 932, not UTF-8";
  }
}

TEST_F(RuntimeErrorTest, PlayerDismissesWithAClickAPressOrAConfirmHeldForElevenPasses) {
  struct Case {
    const char* name;
    bool holdEnterFirst, click, f12;
    int waits;  // waits between polls before the report closes
    int32_t scene = SCENE_PLAY;
  };
  // The report polls before it first waits, so a click closes it after 0 waits. A confirm that was
  // already down has to be seen in eleven polls, which have ten waits between them.
  const Case cases[] = {
      {"click", false, true, false, 0},
      {"confirm held when the report opens", true, false, false, 10},
      {"F12 closes it; the reset to the title follows at the key pass", false, false, true, 0, SCENE_TITLE},
  };
  const std::vector<int8_t> savedBytes = gBasicData.bytes;
  gBasicData.bytes.assign(32, 1);  // the reset key enabled
  gF12Reset = 1;
  for (const Case& c : cases) {
    Key(kEnter, c.holdEnterFirst);
    Update(2);  // the key is held, not newly pressed, when the report polls
    devices.mouseButtons = c.click ? platform::MOUSE_BUTTON_LEFT : 0;
    Key(kF12, c.f12);
    // Twenty waits are more than the ten needed at most, so the input ends the report before the
    // script runs out.
    test::ScriptedModalWait wait(std::vector<int>(20, 0));
    ShowRuntimeError(false, "a", "", "");
    EXPECT_EQ(wait.Passes(), c.waits) << c.name;
    EXPECT_EQ(gSceneController.sceneState, SCENE_PLAY) << c.name << ": the caller goes on in the same game";
    HandleFunctionKeys();  // the play loop's pass over the keys after the frame
    EXPECT_EQ(gSceneController.sceneState, c.scene) << c.name;
    // The reset key has moved the scene to the title, where a report is silent; without this a
    // case added after it would show nothing.
    gSceneController.sceneState = SCENE_PLAY;
    Key(kEnter, false);
    Key(kF12, false);
    devices.mouseButtons = 0;
    // The released keys are taken in here, so the next case does not begin with Enter or F12 still
    // held.
    Update(2);
  }
  gBasicData.bytes = savedBytes;
}

TEST_F(RuntimeErrorTest, InReplayModeTheRealConfirmKeyDismissesAndTheRecordIsNotRead) {
  gReplay = ReplayRecord();
  // If the report took its input from this record, it would get no confirm for five updates and
  // the play counters would move. Both arrays are replaced together because entry i needs a kind
  // and a value.
  gReplay.kinds = {5};  // five updates of no input
  gReplay.values = {0};
  gReplayMode = 1;
  // No Update() follows, so the report's first poll sees a new press and not a held key.
  Key(kEnter, true);
  test::ScriptedModalWait wait(std::vector<int>(20, 0));
  ShowRuntimeError(false, "a", "", "");
  EXPECT_EQ(wait.Passes(), 0) << "the live Enter press closes the report at once";
  EXPECT_EQ(gReplay.playIndex, 0);
  EXPECT_EQ(gReplay.playedFrames, 0);
  EXPECT_EQ(gReplayMode, 1);
}

TEST_F(RuntimeErrorTest, FileRoutinesAskForPendingSaveWritesToBeFlushed) {
  InstallRuntimeErrorReport();
  test::RuntimeErrorCapture capture;
  const std::string before = gDataPath;
  // The temporary folder holds no "missing.png", so the image cache below has to fail and raise
  // the second report.
  gDataPath = folder_.Path();
  ReportRuntimeError("direct", "", "");
  EXPECT_FALSE(gImageCache.Load(1, 1, 0, "missing.png"));
  gDataPath = before;
  SetRuntimeErrorSink(nullptr);
  ASSERT_EQ(capture.Reports().size(), 2u) << "the direct report and the image cache's missing file";
  // The request to flush must come with a direct report as well as with one raised inside a file
  // routine.
  for (const RuntimeErrorRecord& report : capture.Reports()) {
    EXPECT_TRUE(report.flushSaves) << "not flushed before: " << report.line1;
  }
}

TEST_F(RuntimeErrorTest, FileRoutinesReportThroughItOnceInstalled) {
  test::ScriptedModalWait wait;
  // The result says whether the player saw the report, which lets a caller tell a shown one from a
  // silent one.
  EXPECT_TRUE(ReportRuntimeError("missing", "", "")) << "shown while playing";
  EXPECT_EQ(ErrorLog(), "missing\r\n\r\n\r\n--------------------\r\n");
  gSceneController.sceneState = SCENE_TITLE;
  EXPECT_FALSE(ReportRuntimeError("quiet", "", "")) << "silent during the title restart";
}

// Below the runtime (and before start-up installs it) a report only goes to the platform log.
TEST_F(RuntimeErrorTest, WithoutTheInstalledReportNothingIsShownOrLogged) {
  // Undoes what SetUp() installed.
  SetRuntimeErrorReport(nullptr);
  SetRuntimeErrorSink(nullptr);
  test::ScriptedModalWait wait;
  ShowRuntimeError(true, "quiet", "", "");
  EXPECT_FALSE(ReportRuntimeError("quiet", "", "")) << "not shown to the player";
  EXPECT_EQ(wait.Passes(), 0) << "no wait for the player";
  EXPECT_EQ(ErrorLog(), "") << "nothing is appended to the error log";
}

TEST_F(RuntimeErrorTest, ClosingTheWindowDuringTheWaitEndsTheGame) {
  // Two waits go by and the third returns -1, which stands for the closed window. That is why
  // three passes are counted although the player pressed nothing.
  test::ScriptedModalWait wait({0, 0, -1});
  ShowRuntimeError(false, "a", "", "");
  EXPECT_EQ(wait.Passes(), 3);
  EXPECT_EQ(gSceneController.sceneState, SCENE_QUIT);
  EXPECT_EQ(gCommandSteps, 5000000);
  // Once quitting, a report is only logged.
  gDebugLog.clear();
  // In the quit scene the entry still reaches the error log file, unlike in the title scene, where
  // nothing is written. There is no further wait and no debug log entry, so the count of passes
  // stays at 3.
  ShowRuntimeError(false, "b", "", "");
  EXPECT_EQ(wait.Passes(), 3);
  EXPECT_TRUE(gDebugLog.empty());
  EXPECT_NE(ErrorLog().find("b\r\n\r\n\r\n--------------------\r\n"), std::string::npos);
}

TEST_F(CallTraceTest, ChainReadsOutwardOrInwardWithTheCallersLineLessOne) {
  Zere_Interpreter outer;
  outer.eventId = 5;
  outer.line = 13;
  outer.children.resize(1);
  // The reference is taken after the resize, as the child does not exist before it.
  Zere_Interpreter& middle = outer.children[0];
  middle.commonEventId = 30;
  middle.line = 4;
  middle.children.resize(1);
  Zere_Interpreter& inner = middle.children[0];
  inner.commonEventId = 31;
  inner.line = 7;

  // An interpreter with a child shows its line less one, so 13 reads as 12 and 4 as 3, while the
  // innermost keeps its 7. Read inward, the chain runs from the outermost down to the last child,
  // even though `middle` is the one passed in.
  EXPECT_EQ(BuildCallTraceText(&outer, &middle, false),
            "Ev5  line12 -> \r\nCommon30 line3 -> \r\nCommon31 line7");
  EXPECT_EQ(BuildCallTraceText(&outer, &inner, true),
            "Common31 line7 <- \r\nCommon30 line3 <- \r\nEv5  line12");
  // Read outward, the chain starts at the interpreter passed in, so the child below `middle` is
  // left out.
  EXPECT_EQ(BuildCallTraceText(&outer, &middle, true), "Common30 line3 <- \r\nEv5  line12");
  EXPECT_EQ(BuildCallTraceText(&outer, nullptr, true), "");
  // Without its outermost interpreter, a chain starts at the one passed in.
  EXPECT_EQ(BuildCallTraceText(nullptr, &middle, true), "Common30 line3");
  EXPECT_EQ(BuildCallTraceText(nullptr, &middle, false), "Common30 line3 -> \r\nCommon31 line7");
  Zere_Interpreter both;
  both.eventId = 2;
  both.commonEventId = 9;
  both.line = 1;
  EXPECT_EQ(BuildCallTraceText(&outer, &both, false), "Ev2 Common9 line1") << "not in the chain passed in";
}

}  // namespace

namespace {

// The debug log: its saved file, its tail, and the window that shows it.
class DebugLogTest : public RuntimeErrorTest {
 protected:
  void SetUp() override {
    RuntimeErrorTest::SetUp();
    platform::SetDesktopOpener("true");  // nothing is opened for real
  }
  void TearDown() override {
    platform::SetDesktopOpener("");
    RuntimeErrorTest::TearDown();
  }
};

TEST_F(DebugLogTest, SavedFileHasCrLfLinesAndPlainBackslashesAndTheSaveIsReported) {
  // Mixes a CR LF, a bare line feed, the bytes 1, 2, 1 and a real backslash. In the file the three
  // bytes come out as one backslash, and the bare line feed gains a CR while the existing CR LF is
  // not doubled.
  gDebugLog = "one\r\ntwo\nC:\x01\x02\x01x\\y\r\n";
  test::ScriptedModalWait wait;
  SaveDebugLog();
  EXPECT_EQ(folder_.ReadFile("DebugLog.txt"), "one\r\ntwo\r\nC:\\x\\y\r\n");
  EXPECT_EQ(ErrorLog().substr(0, ErrorLog().find("\r\n")), "デバッグウィンドウの内容をDebugLog.txtにセーブしました");
  // The notice lands in the log itself; a second save replaces the file with that.
  SaveDebugLog();
  const std::string saved = folder_.ReadFile("DebugLog.txt");
  EXPECT_NE(saved.find("DebugLog.txt"), std::string::npos);
  EXPECT_EQ(saved.find("\r\r"), std::string::npos);
  // Each save shows its own notice, and each notice waits once.
  EXPECT_EQ(wait.Passes(), 2);
}

TEST_F(DebugLogTest, FailedWriteIsNeitherOpenedNorAnnounced) {
  folder_.MakeFolder("DebugLog.txt");  // a folder in the way: the rename over it fails
  test::MessageBoxRecorder boxes;
  test::ScriptedModalWait wait;
  gDebugLog = "x\r\n";
  SaveDebugLog();
  // The failure is told in a message box. The notice of a successful save goes through the runtime
  // report, so the missing error log and the count of 0 waits show that it was not given.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].title, "書き込みエラー");
  EXPECT_FALSE(folder_.Exists("Zere_ErrorLog.txt"));
  EXPECT_EQ(wait.Passes(), 0);
}

TEST_F(DebugLogTest, TailIsTheLast2000BytesStartingAtACharacter) {
  gCharsetIndex = 1;  // code page 932
  // "あ" is 0x82 0xA0: after one ASCII byte, 2500 bytes of pairs put byte 500 on a trail byte.
  gDebugLog = "a";
  for (int i = 0; i < 1250; ++i) gDebugLog += "\x82\xA0";
  // The log is 2501 bytes, so the last 2000 begin at byte 501. The pairs start at odd offsets
  // here, which makes that a lead byte and nothing is dropped.
  const std::string tail = DebugLogTail();
  EXPECT_EQ(tail.size(), 2000u) << "byte 501 starts a character";
  EXPECT_EQ(uint8_t(tail[0]), 0x82);
  // Two bytes in front instead of one shift the pairs to even offsets. Byte 501 is now a trail
  // byte, so the tail starts at 502 and has 1999 bytes; starting at 501 would garble the text from
  // its first character.
  gDebugLog = "\x82\xA0" + gDebugLog.substr(1, 2498) + "b";  // 2501 bytes, byte 501 a trail byte
  EXPECT_EQ(DebugLogTail().size(), 1999u);
  // A log below the limit comes back whole.
  gDebugLog = "short";
  EXPECT_EQ(DebugLogTail(), "short");
}

TEST_F(DebugLogTest, WindowOpensBesideTheGameShowsTheTailAndClosesByItsCloseBox) {
  ASSERT_NO_FATAL_FAILURE(test::OpenHiddenWindow());
  gDebugLog = "before";
  OpenDebugWindow();
  OpenDebugWindow();  // a second opening replaces the first window
  EXPECT_EQ(gDebugWindowOpen, 1);
  // Opening the window empties the log, so "before" is gone and the text checked below comes from
  // the next entry alone.
  EXPECT_TRUE(gDebugLog.empty());
  EXPECT_TRUE(platform::ToolWindowShown());
  gDebugLog = "\x83\x47\x83\x89\x81\x5B\r\n";  // "エラー" in code page 932
  // Converts the log from the game's code page for the window and clears the refresh flag.
  AppendDebugWindow();
  EXPECT_EQ(platform::ToolWindowText(), "エラー\r\n");
  EXPECT_EQ(gDebugWindowRefresh, 0);

  platform::PushToolWindowButtonClick();
  // The click is merely queued until ProcessMessages() runs. Saving then shows its notice, which
  // waits for the player, so the scripted wait must exist by that time.
  test::ScriptedModalWait wait;
  platform::ProcessMessages();
  EXPECT_TRUE(folder_.Exists("DebugLog.txt")) << "the button saves the log";

  platform::PushToolWindowClose();
  EXPECT_TRUE(platform::ProcessMessages()) << "closing the tool window does not end the game";
  EXPECT_EQ(gDebugWindowOpen, 0);
  EXPECT_FALSE(platform::ToolWindowExists());
  platform::PlatformQuit();
}

}  // namespace

namespace {

TEST_F(RuntimeErrorTest, DrawnReportSplitsWideUpperLinesAtCharactersAndNeverTheThird) {
  test::ScopedRecordingGraphics recording;
  // Drops strings recorded earlier, as the checks below count them and address them by index.
  platform::ClearRecordedStringDraws();
  std::string wide = "x";
  for (int i = 0; i < 100; ++i) wide += "あ";  // 301 bytes: the middle byte is inside a character
  test::ScriptedModalWait wait;
  ShowRuntimeError(false, wide, "short", wide);

  // The box spans the full screen width from y 192 to 288, and the rows of text at 200 to 260 lie
  // inside it.
  const auto boxes = test::CallsNamed("DrawBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].args[0], 0);
  EXPECT_EQ(boxes[0].args[1], 192);
  EXPECT_EQ(boxes[0].args[2], gScreenWidth);
  EXPECT_EQ(boxes[0].args[3], 288);
  EXPECT_EQ(boxes[0].state.blendMode, 1);
  EXPECT_EQ(boxes[0].state.blendParam, 240);

  const auto& strings = platform::RecordedStringDraws();
  // Two rows for the wide first line, one for "short" and one for the third line, which stays
  // whole at the same width.
  ASSERT_EQ(strings.size(), 4u);
  EXPECT_EQ(strings[0].y, 200);
  EXPECT_EQ(strings[1].y, 210);
  EXPECT_EQ(strings[0].text + strings[1].text, wide);
  // Characters start at bytes 1, 4, ... 148, 151. The middle, byte 150, belongs to the one begun
  // at 148, so the first row takes bytes 0 to 150.
  EXPECT_EQ(strings[0].text.size(), 151u) << "the split moves to the next character start";
  EXPECT_EQ(strings[2].text, "short");
  EXPECT_EQ(strings[2].y, 234);
  EXPECT_EQ(strings[3].text, wide);
  EXPECT_EQ(strings[3].y, 260);
}

// A player who started the game from a terminal sees each report as one line on standard error, the game
// folder removed as in the error log.
TEST_F(RuntimeErrorTest, EachReportIsOneLineOnStandardError) {
  const std::string folder = folder_.Path();
  struct Case {
    const char* name;
    std::string line1, line2, line3, written;
  };
  // Unlike the error log, this output joins the lines with single blanks, and an empty line leaves
  // neither a break nor a second blank. A CR LF inside a line shrinks to one blank together with
  // the blanks around it, which keeps a report on one line.
  const Case cases[] = {
      {"three lines", "a", "b", "c", "a b c\n"},
      {"empty lines are left out", "画像が見つかりません", "", "イベント", "画像が見つかりません イベント\n"},
      {"the folder is removed", "File " + folder + "Data/a.png missing", folder + "x", "",
       "Data/a.png missing x\n"},
      {"breaks inside a line and their blanks", "first \r\n second", "", "", "first second\n"},
  };
  for (const Case& c : cases) {
    test::ScriptedModalWait wait;
    // Capturing starts right before the report, so the comparison holds nothing but its output.
    testing::internal::CaptureStderr();
    ShowRuntimeError(false, c.line1, c.line2, c.line3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written) << c.name;
  }
  gSceneController.stateReplaced = 1;  // silent: nothing is written
  testing::internal::CaptureStderr();
  ShowRuntimeError(false, "a", "b", "c");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// What a report shows, drawn and on standard error, holds at most 200 characters of each line, cut after a
// whole character and marked with "…"; the error log and the text the game reads back keep the whole lines.
TEST_F(RuntimeErrorTest, ShownLinesAreCutAt200CharactersAndTheLogKeepsThemWhole) {
  test::ScopedRecordingGraphics recording;
  // The limit counts characters and not bytes: 199 letters and two "あ" are 201 characters in 205
  // bytes, and the cut keeps the first "あ" whole.
  const std::string a200(200, 'a'), b199(199, 'b');
  const struct {
    const char* what;
    std::string line, shown;
  } cases[] = {
      {"200 characters stay whole", a200, a200},
      {"201 are cut after 200", a200 + "z", a200 + "…"},
      {"a name of a megabyte", std::string(size_t{1} << 20, 'n'), std::string(200, 'n') + "…"},
      {"the cut falls after a whole character", b199 + "ああ", b199 + "あ…"},
  };
  for (const auto& c : cases) {
    std::remove((folder_.Path() + "Zere_ErrorLog.txt").c_str());
    platform::ClearRecordedStringDraws();
    test::ScriptedModalWait wait;
    testing::internal::CaptureStderr();
    ShowRuntimeError(false, "x", c.line, c.line);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "x " + c.shown + " " + c.shown + "\n") << c.what;
    const auto& strings = platform::RecordedStringDraws();
    // Index 0 is the "x" of the first line, 1 and 2 are the halves of the second line, and 3 is
    // the third line in one row.
    ASSERT_EQ(strings.size(), 4u) << c.what << ": the second line is drawn as two rows";
    EXPECT_EQ(strings[1].text + strings[2].text, c.shown) << c.what;
    EXPECT_EQ(strings[3].text, c.shown) << c.what;
    // Compared inside EXPECT_TRUE, which does not print the two strings when they differ;
    // EXPECT_EQ would write out the megabyte line.
    EXPECT_TRUE(ErrorLog() == "x\r\n" + c.line + "\r\n" + c.line + "\r\n--------------------\r\n") << c.what;
    EXPECT_TRUE(gSceneController.errorLogText == "x\n" + c.line + "\n" + c.line) << c.what;
  }
}

}  // namespace
