// Event calls (210, 300): arguments and return values, the targets of relative numbers, depth limits and
// the bound on nesting, ".common" files appended while interpreters run common events; the data reload and
// the end of the game.

#include <gtest/gtest.h>

#include <filesystem>

#include "authoring/data_writers.h"
#include "authoring/database_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "data/common_event.h"
#include "files/file_layer.h"
#include "files/file_layer_state.h"
#include "interpreter/call_chain.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/event_data_reload.h"
#include "interpreter/interpreter_harness.h"
#include "interpreter/parallel_event_entry.h"
#include "map/zere_map.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "support/fake_hooks.h"

namespace {

using test::AddCommonEvent;
using test::Command;
using test::Program;

constexpr int32_t kV = 2000000;
constexpr int32_t kWantReturn = 1 << 24;

EventCommand Add(int32_t target, int32_t value) { return Command({121, target, value, 0, 1 << 8}); }
EventCommand Call(int32_t target, std::vector<int32_t> more = {}) {
  std::vector<int32_t> args{210, target};
  args.insert(args.end(), more.begin(), more.end());
  return Command(std::move(args));
}

class EventCallTest : public test::InterpreterTest {
 protected:
  // Runs `program` for one frame on an interpreter of its own as common event `commonEvent`.
  Zere_Interpreter RunAs(const std::vector<EventCommand>& program, int32_t commonEvent, int32_t depth = 0) {
    Zere_Interpreter in;
    in.Start(&program, -1, commonEvent);
    in.depth = depth;
    gCommandSteps = 0;
    in.Update();
    return in;
  }
  int32_t V(int32_t i) { return gVariables.GetValue(kV + i); }
};

TEST_F(EventCallTest, ArgumentsArriveBeforeTheFirstCommandAndTheReturnValueInTheSameFrame) {
  AddCommonEvent(Program({}));
  const int32_t callee = AddCommonEvent(Program({Command({121, 1600002, 1600000, 1600001, 0})}));
  gCommonEvents[size_t(callee)].returnVariable = 2;
  const std::vector<EventCommand> caller = Program({Call(500000 + callee, {2 | kWantReturn, 10, 20, kV + 5}),
                                                    Add(kV + 6, 1)});
  RunAs(caller, -1);
  EXPECT_EQ(gVariables.GetValue(15000100), 10);
  EXPECT_EQ(gVariables.GetValue(15000101), 20);
  EXPECT_EQ(V(5), 30) << "the return value is copied when the child ends";
  EXPECT_EQ(V(6), 1) << "the caller goes on in the same frame";
}

TEST_F(EventCallTest, AStringReturnSlotReturnsText) {
  gVariables.SetString(3000000, "abc");
  const int32_t callee = AddCommonEvent(Program({Command({121, 1600005, 3000000, 0, 0})}));
  gCommonEvents[size_t(callee)].returnVariable = 5;
  RunAs(Program({Call(500000 + callee, {kWantReturn, 3000001})}), -1);
  EXPECT_EQ(gVariables.GetString(3000001), "abc");
}

TEST_F(EventCallTest, StringArgumentsAreTextsOrStringVariables) {
  gVariables.SetString(3000002, "from a variable");
  const int32_t callee = AddCommonEvent(Program({}));
  EventCommand call = Call(500000 + callee, {2 << 4 | 1 << 12, 3000002, 3000002});
  call.texts = {"", "given text"};
  RunAs(Program({call}), -1);
  EXPECT_EQ(gVariables.GetString(15000005), "given text");
  EXPECT_EQ(gVariables.GetString(15000006), "from a variable");
}

TEST_F(EventCallTest, RelativeNumbersNameCommonEventsFromTheCaller) {
  for (int i = 0; i < 6; ++i) AddCommonEvent(Program({Add(kV + i, 1)}));
  struct Case {
    const char* what;
    int32_t target, caller, called;
  } cases[] = {
      {"600,101 in common event 4 calls 5", 600101, 4, 5},
      {"600,100 calls the caller itself", 600100, 4, 4},
      {"600,000 in common event 4 is clamped to 0", 600000, 4, 0},
      {"a large offset is clamped to the last", 699999, 4, 5},
      {"500,003 calls 3", 500003, -1, 3},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 6; ++i) gVariables.SetValue(kV + i, 0);
    RunAs(Program({Call(c.target, {0})}), c.caller);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(V(i), i == c.called ? 1 : 0) << c.what << ": common event " << i;
  }
  RunAs(Program({Call(500006, {0}), Add(kV, 1)}), -1);
  EXPECT_EQ(V(0), 1) << "a missing common event is not called; the caller goes on";
  EXPECT_TRUE(TakeReports().empty()) << "outside test play it is not reported";
}

TEST_F(EventCallTest, ACommonEventCallingItselfOverwritesItsOwnArguments) {
  // Common event 0: when its argument is 1, it calls itself with 2; then it copies its argument to V0.
  AddCommonEvent(Program({Command({111, 1, 1600000, 1, 0x12}), Command({401, 1}),
                          Command({210, 500000, 1, 2}, 1), Command({499}),
                          Command({121, kV, 1600000, 0, 0})}));
  RunAs(Program({Call(500000, {1, 1})}), -1);
  EXPECT_EQ(V(0), 2) << "the outer call sees the argument of the inner one";
}

TEST_F(EventCallTest, DepthAbove500RefusesCallsBy210AndOnlyReportsThemBy300) {
  const int32_t callee = AddCommonEvent(Program({Add(kV, 1)}));
  gCommonEvents[size_t(callee)].name = "callee";
  BuildCommonEventNameMap();
  RunAs(Program({Call(500000 + callee, {0})}), -1, 501);
  EXPECT_EQ(V(0), 0);
  std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("500階層を超えたため"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("コモンイベント 0 [callee]"), std::string::npos) << reports[0];
  RunAs(Program({Command({300, 0, 0}, 0, {"callee"})}), -1, 501);
  EXPECT_EQ(V(0), 1) << "300 makes the call";
  reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("コモン挿入：500階層以上"), std::string::npos) << reports[0];
  RunAs(Program({Command({300, 0, 0}, 0, {"nobody"}), Add(kV + 1, 1)}), -1);
  EXPECT_EQ(V(1), 1) << "an unknown name calls nothing and the caller goes on";
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(EventCallTest, FiveHundredLevelsOfRecursionThenTheRefusal) {
  AddCommonEvent(Program({Add(kV, 1), Call(500000, {0})}));
  RunAs(gCommonEvents[0].commands, 0);
  EXPECT_EQ(V(0), 502) << "depths 0 to 501 run; the call at depth 501 is refused";
  EXPECT_EQ(TakeReports().size(), 1u);
}

TEST_F(EventCallTest, MapEventCallsAreBoundedByTheNestingLimit) {
  // A map event that calls its own page: its children are not counted in the depth.
  Zere_Event& event = test::AddMapEvent(3, Program({Add(kV, 1), Call(-1, {-1})}));
  Zere_Interpreter in;
  in.Start(&event.commands, 3, -1);
  gCommandSteps = 0;
  in.Update();
  EXPECT_EQ(V(0), kMaxCallNesting) << "every level up to the bound ran once";
  const std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("500階層を超えたため"), std::string::npos) << reports[0];
}

TEST_F(EventCallTest, AMapEventsCalledPageRunsACopyOnAChildThatIsNotMain) {
  test::AddMapEvent(7, Program({Add(kV, 1), Command({300, 0, 0}, 0, {"more.common"})}));
  RunMain(Program({Call(7, {-1}), Add(kV + 1, 1)}), 1, 1);
  EXPECT_EQ(V(0), 1);
  EXPECT_EQ(V(1), 1);
  const std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u) << "the .common load is refused in the called map event";
  EXPECT_NE(reports[0].find("並列イベント中では.commonファイルの読み込みはできません"), std::string::npos) << reports[0];
  RunMain(Program({Call(99, {-1}), Add(kV + 2, 1)}), 1, 2);
  EXPECT_EQ(V(2), 1) << "a missing map event is not called";
}

TEST_F(EventCallTest, AParallelPageThatRefreshesItsOwnEventAwayStopsThere) {
  // Event 3: page 1 runs in parallel, sets V9 and calls the current page (negative page, data 323); the
  // refresh that the call makes first chooses page 2 (V9 == 1), whose program is not parallel.
  gDataVersion = 323;
  MapEventData data;
  data.id = 3;
  data.pages.resize(2);
  data.pages[0].conditions.startKind = 2;
  data.pages[0].commands = Program({Add(kV + 9, 1), Call(-1, {-1}), Add(kV + 2, 1)});
  data.pages[1].conditions.flags[0] = 0x21;  // on, ==
  data.pages[1].conditions.leftCodes[0] = kV + 9;
  data.pages[1].conditions.rightValues[0] = 1;
  data.pages[1].commands = Program({Add(kV + 3, 1)});
  Zere_Event& event = gMap.events.emplace_back(data, gMap.mapId);
  ASSERT_TRUE(event.parallel) << "page 1 starts in parallel";
  test::RunFrames(2);
  EXPECT_EQ(V(9), 1);
  EXPECT_EQ(gMap.events[0].currentPage, 1) << "the call refreshed the event";
  EXPECT_FALSE(gMap.events[0].parallel) << "its parallel interpreter went with page 1";
  EXPECT_EQ(V(2), 0) << "the interpreter that lost its page runs nothing more";
  EXPECT_EQ(V(3), 0) << "nor the page it would have called";
  EXPECT_TRUE(TakeReports().empty());
}

// ".common" files lie in the game folder and are named relative to it.
class CommonFileTest : public EventCallTest {
 protected:
  void SetUp() override {
    savedFileLayerFolder_ = GetFileLayerState().gameFolder;
    SetFileLayerGameFolder(folder_.Path());
  }
  void TearDown() override { SetFileLayerGameFolder(savedFileLayerFolder_); }

  // Writes the file "extra.common" with one common event; its name as a game gives it.
  std::string WriteCommonFile(const std::vector<EventCommand>& program, const std::string& name) {
    CommonEvent event;
    event.name = name;
    event.commands = program;
    folder_.WriteFile("extra.common", test::WriteCommonFile({event}, true));
    return "extra.common";
  }
  // Starts common event 0 as a parallel common event and runs one frame: it waits in the middle of its list.
  void StartWaitingParallelCommonEvent() {
    ParallelEventEntry& entry = gMap.parallelCommonEvents.emplace_back();
    entry.commonEventIndex = 0;
    HoldNewInterpreter(entry.interpreter);
    entry.interpreter->Start(&gCommonEvents[0].commands, -1, 0);
    test::RunFrames(1);
  }
  test::TempGameFolder folder_;
  test::DatabaseFolderScope folders_{folder_};
  std::string savedFileLayerFolder_;
};

TEST_F(CommonFileTest, ALoadAppendsWhileOtherInterpretersRunCommonEvents) {
  // A parallel common event waits in the middle of its own list while the main interpreter loads a file.
  AddCommonEvent(Program({Add(kV, 1), Command({180, 2}), Add(kV, 10)}), 0x22, kV + 9, 0);  // parallel, V9 == 0
  gCommonEvents.shrink_to_fit();  // the append must move the list
  StartWaitingParallelCommonEvent();
  ASSERT_EQ(V(0), 1);
  const std::string path = WriteCommonFile(Program({Add(kV + 1, 1)}), "loaded one");
  const size_t before = gCommonEvents.size();
  RunMain(Program({Command({300, 0, 0}, 0, {path}), Command({300, 0, 0}, 0, {path}),
                   Command({300, 0, 0}, 0, {"loaded one"})}));
  EXPECT_EQ(gCommonEvents.size(), before + 1) << "the file is loaded once";
  EXPECT_EQ(V(1), 3) << "its event is called by the file and by its name";
  EXPECT_EQ(gVariables.commonSelfInts.size(), gCommonEvents.size());
  test::RunFrames(1);
  EXPECT_EQ(V(0), 11) << "the parallel event went on in its moved list";
}

TEST_F(CommonFileTest, ALoadRepointsAMapEventsParallelPageInsideACalledCommonEvent) {
  // Map event 4 runs in parallel and calls common event 0, which waits in the middle of its own list.
  AddCommonEvent(Program({Add(kV, 1), Command({180, 2}), Add(kV, 10)}));
  gCommonEvents.shrink_to_fit();  // the append must move the list
  test::AddMapEvent(4, Program({Call(500000, {0}), Add(kV + 2, 1), Command({180, 100})}), 2);
  test::RunFrames(1);
  ASSERT_EQ(V(0), 1);
  const std::string path = WriteCommonFile(Program({Add(kV + 1, 1)}), "loaded one");
  RunMain(Program({Command({300, 0, 0}, 0, {path})}), 1, 9);
  ASSERT_EQ(V(1), 1) << "the file's event ran";
  test::RunFrames(3);
  EXPECT_EQ(V(0), 11) << "the called common event went on in its moved list";
  EXPECT_EQ(V(2), 1) << "and returned to the page";
}

TEST_F(CommonFileTest, ADamagedFileIsRefusedWholeWhileACallerAndAParallelEventRun) {
  // Common event 0 runs in parallel (while V9 == 0), waiting in the middle of its own list; the main
  // interpreter runs common event 1 by a call, which loads a file of three events, the last cut short.
  AddCommonEvent(Program({Add(kV, 1), Command({180, 2}), Add(kV, 10)}), 0x22, kV + 9, 0);
  AddCommonEvent(Program({Command({300, 0, 0}, 0, {"damaged.common"}), Add(kV + 3, 1)}));
  gCommonEvents.shrink_to_fit();  // an append would move the list
  StartWaitingParallelCommonEvent();
  ASSERT_EQ(V(0), 1);
  std::vector<CommonEvent> events(3);
  for (CommonEvent& e : events) e.commands = Program({Add(kV + 1, 1)});
  const std::vector<uint8_t> bytes = test::WriteCommonFile(events, true);
  folder_.WriteFile("damaged.common", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3));
  const size_t before = gCommonEvents.size();
  test::MessageBoxRecorder boxes;
  RunMain(Program({Call(500001, {0})}), 1, 9);
  EXPECT_EQ(boxes.Boxes().size(), 1u) << "the damaged file is told";
  EXPECT_EQ(gCommonEvents.size(), before) << "a refused file adds nothing";
  EXPECT_EQ(V(3), 1) << "the caller went on in its own list";
  test::RunFrames(1);
  EXPECT_EQ(V(0), 11) << "the parallel event went on in its own list";
  EXPECT_EQ(V(1), 0) << "no event of the file ran";
}

// The name of a ".common" file is a path below the game folder: an absolute name, a drive name or a name
// with ".." loads nothing, even where it would land on the game's own file, and the call does nothing.
TEST_F(CommonFileTest, NamesThatLeaveTheRulesOfGamePathsLoadNothing) {
  WriteCommonFile(Program({Add(kV + 1, 1)}), "loaded one");
  folder_.WriteFile("sub/keep.txt", "");
  const std::string gameName = std::filesystem::path(folder_.Path()).parent_path().filename().string();
  const std::string refused[] = {
      folder_.PathOf("extra.common"),        // absolute
      "../" + gameName + "/extra.common",    // climbs out and back in
      "sub/../extra.common",                 // a ".." inside the name
      "sub\\..\\extra.common",               // the same with "\"
      "C:extra.common",                      // a drive
      "C:\\" + gameName + "\\extra.common",  // a drive and a folder
  };
  const size_t before = gCommonEvents.size();
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    RunMain(Program({Command({300, 0, 0}, 0, {name})}));
    EXPECT_EQ(gCommonEvents.size(), before) << "nothing is loaded";
    EXPECT_EQ(V(1), 0) << "nothing is called";
  }
  RunMain(Program({Command({300, 0, 0}, 0, {"extra.common"})}));
  EXPECT_EQ(gCommonEvents.size(), before + 1) << "the same file by its name in the game folder";
  EXPECT_EQ(V(1), 1);
}

TEST_F(EventCallTest, TheEndCommandQuitsAndEndsTheProcess) {
  test::ExitTrap exitTrap;
  Zere_Interpreter in;
  const std::vector<EventCommand> program = Program({Command({175})});
  in.Start(&program, -1, -1);
  try {
    in.Update();
    ADD_FAILURE() << "the process did not end";
  } catch (const test::ProcessExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_EQ(gSceneController.sceneState, SCENE_QUIT);
  EXPECT_TRUE(in.IsIdle());
}

TEST_F(EventCallTest, AReloadSetsTheMainInterpreterUpAnewAndDropsParallelEvents) {
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  test::DatabaseFolderScope folders(game);
  const std::string dataPath = gDataPath;
  gDataPath = game.Path() + "Data/";
  gMap.displayX = 40, gMap.displayY = 80;
  gMap.parallelCommonEvents.emplace_back().commonEventIndex = 0;
  RunMain(Program({Command({180, 100}), Add(kV, 1)}), 1);
  Main().waitingForWindow = 1;  // a message window is open
  ReloadEventData();
  gDataPath = dataPath;
  EXPECT_TRUE(Main().IsIdle()) << "the event that opened the window does not continue";
  EXPECT_TRUE(gMap.parallelCommonEvents.empty());
  EXPECT_EQ(gCommonEvents.size(), 4u) << "the common events of the file";
  EXPECT_EQ(gMap.displayX, 40);
  EXPECT_EQ(gMap.displayY, 80);
}

}  // namespace
