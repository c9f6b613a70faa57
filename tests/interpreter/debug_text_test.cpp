// Command 106: the message box, the picture and value watches with their log lines, and plain log lines
// with the command's place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/text_conversion.h"
#include "interpreter/interpreter_harness.h"
#include "interpreter/value_watch.h"
#include "messages/format_text.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "picture/picture_watch.h"
#include "state/debug_log_text.h"
#include "support/fake_hooks.h"

namespace {

using test::Command;
using test::Program;

// Runs debug text commands and checks where each text ends up: message box, watch lists, debug log
// or error report. The prefix of the text decides the route, and the tests run it from a map event
// or from a common event, because both the logged place and the meaning of self variables depend
// on the caller. The watch lists, the log and the window flags are globals, so the fixture sets
// them before each test and resets them afterwards.
EventCommand DebugText(const std::string& text) { return Command({106}, 0, {text}); }

// A catalogue text filled with a number.
std::string Fill(const char16_t* format, int value) { return FormatText(TranslateText(format), value); }

// The log's bytes for a UTF-8 text (the log is in the game's code page).
std::string InLog(const std::string& utf8) { return Utf8ToCodePage(utf8.c_str(), CurrentLocaleName()); }

class DebugTextTest : public test::InterpreterTest {
 protected:
  DebugTextTest() {
    gValWatchList.clear();
    gPictureWatchList.clear();
    gDebugLog.clear();
    // Log lines are written only while this is set, so the tests start with the window open and
    // close it themselves where that matters.
    gDebugWindowOpen = 1;
    gDebugWindowRefresh = 0;
  }
  ~DebugTextTest() override {
    gValWatchList.clear();
    gPictureWatchList.clear();
    gDebugLog.clear();
    gDebugWindowOpen = 0;
    gDebugWindowRefresh = 0;
  }
  // Runs the texts as map event `eventId`.
  void RunAsMapEvent(int32_t eventId, std::initializer_list<std::string> texts) {
    // The texts become consecutive commands of one event, so a single run can check two of them in
    // order.
    std::vector<EventCommand> program;
    for (const std::string& t : texts) program.push_back(DebugText(t));
    program.push_back(Command({COMMAND_END}));
    RunMain(program, 1, eventId);
  }
  // Runs the text in common event `index` started on its own (no map event).
  void RunAsCommonEvent(int32_t index, const std::string& text) {
    while (int32_t(gCommonEvents.size()) <= index) test::AddCommonEvent(Program({}));
    // The loop above fills the list up to `index` with empty events, so the slot exists and the
    // event runs under the wanted number, which shows in self variable IDs and log lines.
    gCommonEvents[size_t(index)].commands = Program({DebugText(text)});
    // The reservation starts the event in the next frame without a calling map event, so map self
    // variables have no owner there.
    gSceneController.reservedCommonEvent = index;
    test::RunFrames(1);
  }
};

TEST_F(DebugTextTest, AMessageBoxShowsTheRestAndIsAlsoLoggedWhileTheWindowIsOpen) {
  test::MessageBoxRecorder boxes;
  RunAsMapEvent(2, {"MessageBox:Hello"});
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].title, "Message");
  EXPECT_EQ(boxes.Boxes()[0].text, "Hello");
  EXPECT_EQ(boxes.Boxes()[0].kind, platform::MB_KIND_OK);
  // The box shows the text without its prefix, while the log keeps the prefix and adds the place:
  // map event 2, command 0.
  EXPECT_EQ(gDebugLog, InLog("MessageBox:Hello -->[MapEv2/" + Fill(u"%d行]", 0) + "\r\n"));
  gDebugWindowOpen = 0;
  gDebugLog.clear();
  RunAsMapEvent(3, {"MessageBox:Again"});
  EXPECT_EQ(boxes.Boxes().size(), 2u) << "shown whether or not the debug window is open";
  EXPECT_TRUE(gDebugLog.empty());
}

TEST_F(DebugTextTest, AMessageBoxWithoutADisplayGoesToStandardErrorAndDoesNotBlock) {
  // No recorder is installed here, so the box takes its path without a display and the text can be
  // caught on standard error.
  testing::internal::CaptureStderr();
  RunAsMapEvent(2, {"MessageBox:Headless"});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[Message]\nHeadless"), std::string::npos) << err;
  EXPECT_TRUE(Main().IsIdle()) << "the event ran on to its end";
}

TEST_F(DebugTextTest, ValueWatchesMakeTheIdAbsoluteForTheRunningEvent) {
  RunAsMapEvent(7, {"ValWatch:ON=1100003"});
  // Self variable 3 of map event 7 becomes 1000000 + 7 x 10 + 3 = 1000073. The list and the log
  // hold this absolute number, so the watch doesn't depend on which event runs later.
  EXPECT_TRUE(gValWatchList.contains(1000073));
  EXPECT_EQ(gDebugLog, InLog(Fill(u"# 開始 変数監視=> %d", 1000073) + "\r\n"));
  EXPECT_EQ(gDebugWindowRefresh, 1);
  RunAsMapEvent(7, {"ValWatch:1100003"});
  EXPECT_FALSE(gValWatchList.contains(1000073)) << "neither ON= nor OFF= switches off";
  RunAsCommonEvent(4, "ValWatch:ON=1600002");
  // Self variable 2 of common event 4 becomes 15000000 + 4 x 100 + 2 = 15000402.
  EXPECT_TRUE(gValWatchList.contains(15000402));
}

TEST_F(DebugTextTest, AMapSelfVariableWatchedWithoutAMapEventIsReportedAndNotWatched) {
  gDebugLog.clear();
  RunAsCommonEvent(4, "ValWatch:ON=1100003");
  EXPECT_TRUE(gValWatchList.empty());
  const std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  // Compares just the start of the report, which names the ID as typed (1100003), since no
  // absolute one could be formed.
  EXPECT_EQ(reports[0].find(Fill(u"マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d", 1100003)), 0u)
      << reports[0];
  EXPECT_TRUE(gDebugLog.empty()) << "nothing logged";
}

TEST_F(DebugTextTest, PictureWatchesSwitchAndLogEvenWhenNothingChanges) {
  RunAsMapEvent(1, {"PictureWatch:ON=12", "PictureWatch:ON=abc"});
  EXPECT_TRUE(gPictureWatchList.contains(12));
  EXPECT_TRUE(gPictureWatchList.contains(0)) << "letters only read as 0";
  gDebugLog.clear();
  // The second command finds 12 already gone and still logs, so the same line is expected twice.
  RunAsMapEvent(1, {"PictureWatch:OFF=12", "PictureWatch:OFF=12"});
  EXPECT_FALSE(gPictureWatchList.contains(12));
  const std::string line = InLog(Fill(u"# 終了 ﾋﾟｸﾁｬ番号監視 %d", 12) + "\r\n");
  EXPECT_EQ(gDebugLog, line + line) << "the stop line is logged for a number not watched too";
}

TEST_F(DebugTextTest, PlainTextIsLoggedWithThePlaceOnlyWhileTheWindowIsOpen) {
  RunAsCommonEvent(3, "A\nB");
  const std::string tail = " -->[" + Fill(u"ｺﾓﾝ%d/", 3) + Fill(u"%d行]", 0);
  // The line feed inside the text is logged as CR LF, and the place names common event 3 and
  // command 0.
  EXPECT_EQ(gDebugLog, InLog("A\r\nB" + tail + "\r\n"));
  gDebugLog.clear();
  RunAsMapEvent(1, {"valwatch:ON=5"});
  EXPECT_TRUE(gValWatchList.empty()) << "the prefix is matched with its case";
  // With the wrong letter case the text is no watch command, so it is logged as plain text; its 13
  // characters come before the place.
  EXPECT_EQ(gDebugLog.substr(0, 13), "valwatch:ON=5");
  gDebugWindowOpen = 0;
  gDebugLog.clear();
  // Reset here so that the 1 expected below can come only from the watch command run with the
  // window closed.
  gDebugWindowRefresh = 0;
  RunAsMapEvent(1, {"Plain", "ValWatch:ON=2000001"});
  EXPECT_TRUE(gDebugLog.empty());
  EXPECT_TRUE(gValWatchList.contains(2000001)) << "a watch changes its list with the window closed";
  EXPECT_EQ(gDebugWindowRefresh, 1);
}

}  // namespace
