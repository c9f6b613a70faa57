/*
 * Checks how an interpreter runs event programs: numbers relative to the running event, waits and
 * loops, the order of starts, calls and return values, parallel events, and the reports of failing
 * or runaway programs. Many tests queue a program and let whole frames start and run it; others
 * call Start and Update on an interpreter of their own, or set its fields, to look at a single
 * pass. Count commands raise normal variables as markers of how far a program came. TakeReports
 * hands over the collected reports and empties the list, so a later call sees just the newer ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "interpreter/event_location.h"
#include "interpreter/interpreter_harness.h"
#include "interpreter/value_watch.h"
#include "data/basic_data.h"
#include "runtime/debug_log.h"
#include "interpreter/parallel_event_entry.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "messages/translate.h"
#include "state/random.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "interpreter/main_interpreter.h"
#include "state/zere_system.h"

namespace {

using test::AddCommonEvent;
using test::AddMapEvent;
using test::Command;
using test::InterpreterTest;
using test::Program;
using test::RunFrames;
using test::VariableOperation;

// The number of normal variable 0; kVar0 + n is normal variable n.
constexpr int32_t kVar0 = 2000000;

// Adds 1 to normal variable `index`.
EventCommand Count(int32_t index) { return VariableOperation(kVar0 + index, 1, 0, 1, 0, 1 << 2); }

TEST_F(InterpreterTest, RelativeIdsFollowTheRunningEvent) {
  // Common event 7 runs below, so eight are needed for its self variables to exist. Its string 5
  // is 15,000,000 + 7 * 100 + 5 = 15,000,705.
  for (int i = 0; i < 8; ++i) AddCommonEvent(Program({}));
  Zere_Event& event = AddMapEvent(12, {});
  event.direction = 6;
  Zere_Interpreter& in = Main();
  in.startMapId = 1;
  in.eventId = 12;
  in.SetValue(1100003, 5);
  EXPECT_EQ(gVariables.GetValue(1000123), 5) << "1,100,003 is self variable 3 of event 12";
  EXPECT_EQ(in.GetValue(1100003), 5);
  EXPECT_EQ(in.GetValue(9190006), 6) << "9,190,006 is field 6 of event 12 (9,100,126)";
  in.eventId = -1;
  in.commonEventId = 7;
  in.SetString(1600005, "seven");
  EXPECT_EQ(gVariables.GetString(15000705), "seven");
  EXPECT_EQ(in.GetString(1600005), "seven");
  in.SetValue(1600004, 44);
  EXPECT_EQ(gVariables.GetValue(15000704), 44);
  // With event id -1 the sum is 1,000,000 - 10 + 3 = 999,993, which lies below the self variables
  // and so reads as a plain number.
  EXPECT_EQ(in.GetValue(1100003), 999993) << "without a map event the absolute form is a literal";
  // The failed read above is silent. Emptying the list here also makes the single report below
  // belong to the write.
  EXPECT_TRUE(TakeReports().empty());
  in.SetValue(1100003, 1);
  const std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("呼出元マップEvがありませんでした => 1100003"), std::string::npos) << reports[0];
}

TEST_F(InterpreterTest, MapEventsReadSelfVariablesOnTheirStartMap) {
  // Puts the 40 on map 4, where the event will have started, whatever the current map is.
  gVariables.mapOverride = 4;
  gVariables.SetValue(1000123, 40);
  Zere_Interpreter& in = Main();
  in.startMapId = 4;
  in.eventId = 12;
  // Nothing was stored for map 9, so reading 40 shows that the start map was used and reading 0
  // that the current map was.
  gMap.mapId = 9;  // transferred since the start
  EXPECT_EQ(in.GetValue(1100003), 40);
  in.eventId = -1;
  in.commonEventId = 0;
  // 317 and 316 lie on either side of the change: up to 316 a common event still reads the start
  // map.
  gDataVersion = 317;
  EXPECT_EQ(in.GetValue(1000123), 0) << "a common event of newer data reads the current map";
  gDataVersion = 316;
  EXPECT_EQ(in.GetValue(1000123), 40);
}

TEST_F(InterpreterTest, WatchedWritesAreTracedWhileTheDebugWindowIsOpen) {
  // Three writes follow: a watched one with the window open, an unwatched one, and a watched one
  // with the window closed. Only the first may reach the log.
  gValWatchList = {2000010};
  gDebugWindowOpen = 1;
  Main().SetValue(2000010, 3);
  Main().SetValue(2000011, 3);
  gDebugWindowOpen = 0;
  Main().SetValue(2000010, 4);
  gValWatchList.clear();
  EXPECT_NE(gDebugLog.find("# ValWatch=>  2000010 = 3\r\n     -->["), std::string::npos) << gDebugLog;
  EXPECT_EQ(gDebugLog.find("2000011"), std::string::npos);
  EXPECT_EQ(gDebugLog.find("= 4"), std::string::npos);
}

TEST_F(InterpreterTest, LocationTextsNameTheEventTheLineAndTheCallers) {
  struct Case {
    const char* what;
    int language;
    std::function<void()> setUp;
    std::string expect;
  };
  // The cases share this caller, so each set-up runs just before its text is made and puts the
  // caller into the state it needs.
  Zere_Interpreter caller, called;
  const Case cases[] = {
      {"nothing ran", 0, [] { gCurrentInterpreter = nullptr, gCurrentLine = 4; }, "処理地点:【行 4 】"},
      {"map event 5 line 3", 0,
       [&] {
         caller.eventId = 5, caller.line = 3, caller.children.clear();
         gCurrentInterpreter = &caller;
       },
       "処理地点:【マップEv 5 行 3 】"},
      {"common event 30 called from map event 5", 0,
       [&] {
         // The caller's line is 8 but its text says 7: a caller already stands one line past its
         // call, so one is taken off.
         caller.eventId = 5, caller.line = 8;
         // The child must live inside the caller's list, because callers are found by searching
         // down from the outermost interpreter. The reference holds until the next case clears
         // that list.
         caller.children.assign(1, Zere_Interpreter());
         Zere_Interpreter& child = caller.children[0];
         child.commonEventId = 30, child.line = 12, child.depth = 1;
         gOutermostInterpreter = &caller;
         gCurrentInterpreter = &child;
       },
       "処理地点:【コモンEv 30 行 12 】       <=[ Ev5  line7 ]"},
      {"English", 1,
       [&] {
         caller.eventId = 5, caller.line = 3, caller.children.clear();
         gCurrentInterpreter = &caller;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gLanguage = c.language;
    c.setUp();
    const std::string text = FormatEventLocation();
    if (!c.expect.empty()) {
      EXPECT_EQ(text, c.expect);
    } else {
      // For English it is enough that the Japanese label is gone and the event number is still
      // named.
      EXPECT_EQ(text.find("処理地点"), std::string::npos) << text;
      EXPECT_NE(text.find("5"), std::string::npos) << text;
    }
  }
  gLanguage = 0;
  // Both globals may point at this test's local interpreters, so they are cleared before those are
  // destroyed.
  gCurrentInterpreter = nullptr;
  gOutermostInterpreter = nullptr;
}

TEST_F(InterpreterTest, TheLocationOutsideAnUpdateSurvivesAStoppedParallelEvent) {
  // Map event 5 calls common event 0, which waits at its third line; common event 1 runs in parallel
  // while V9 == 0 and waits from its first line, after the main interpreter in every frame.
  const int32_t called = AddCommonEvent(Program({Command({180, 2}), Count(1), Command({180, 100})}));
  AddCommonEvent(Program({Command({180, 100})}), 0x22, kVar0 + 9, 0);
  gMap.parallelCommonEvents.emplace_back().commonEventIndex = 1;
  // 500,000 + n calls common event n. Four frames carry the called event past its first wait and
  // into the wait of 100.
  RunMain(Program({Command({210, 500000 + called, 0})}), 4, 5);
  ASSERT_EQ(gVariables.GetValue(kVar0 + 1), 1) << "the called event ran its second line in frame 4";
  // The parallel event needs V9 == 0, so with 1 the refresh destroys its interpreter. That one was
  // the last to update, and the location text must no longer refer to it.
  gVariables.SetValue(kVar0 + 9, 1);
  gMap.RefreshEvents();  // stops the waiting parallel event
  ASSERT_FALSE(gMap.parallelCommonEvents[0].interpreter);
  // A report made now, outside any update (a sound or map report at map entry), names the called event
  // (line 3, past its wait) and its caller (map event 5, one line before its line 1, as a call runs).
  EXPECT_EQ(FormatEventLocation(), "処理地点:【マップEv 5 コモンEv 0 行 3 】       <=[ Ev5  line0 ]");
}

TEST_F(InterpreterTest, ClearZeroesTheFirstFiftyBranchSlotsOnly) {
  Zere_Interpreter in;
  // Filling with 7 makes a cleared slot differ from one left alone.
  in.branchSlots.fill(7);
  in.Clear();
  for (int i = 0; i < Zere_Interpreter::kBranchSlots; ++i) {
    EXPECT_EQ(in.branchSlots[size_t(i)], i < 50 ? 0 : 7) << "slot " << i;
  }
}

TEST_F(InterpreterTest, CharacterNumbersNameThePlayerFollowersAndEvents) {
  Zere_Event& event = AddMapEvent(6, {});
  Zere_Interpreter in;
  in.eventId = 6;
  ASSERT_EQ(gPlayer.followers.size(), 5u);
  // Follower index is -3 minus the number: -3 gives 0, -5 gives 2 and -7 gives 4. -8 would be
  // index 5, past the five followers.
  EXPECT_EQ(in.GetCharacter(-5), &gPlayer.followers[2]) << "-5 is the third follower";
  EXPECT_EQ(in.GetCharacter(-3), &gPlayer.followers[0]);
  EXPECT_EQ(in.GetCharacter(-7), &gPlayer.followers[4]);
  EXPECT_EQ(in.GetCharacter(-8), nullptr);
  EXPECT_EQ(in.GetCharacter(-2), &gPlayer);
  EXPECT_EQ(in.GetCharacter(-1), &gMap.events.back()) << "this interpreter's event";
  EXPECT_EQ(in.GetCharacter(6), &event);
  EXPECT_EQ(in.GetCharacter(7), nullptr);
  // -1 stands for the interpreter's own event, so without one there is no character to answer.
  in.eventId = -1;
  EXPECT_EQ(in.GetCharacter(-1), nullptr);
}

TEST_F(InterpreterTest, WaitAndCountedLoopDrawARandomOperandTwice) {
  // A random operand 8,000,000 + n is read once for its sign (the wait) or the loop stack, and once more
  // for the length or the decision to enter. Find a seed whose first two draws differ where it shows.
  const auto draws = [](int32_t seed, int32_t n) {
    // Seeding inside the lambda makes it answer the same three draws each time for a seed. The
    // first two are reduced to 0..n, unsigned so that a negative draw can't give a negative
    // remainder; the third stays raw to be compared with the generator's next value.
    NextRandom(RANDOM_SET, seed);
    const uint32_t d1 = uint32_t(NextRandom(RANDOM_NEXT, 0)), d2 = uint32_t(NextRandom(RANDOM_NEXT, 0));
    const uint32_t d3 = uint32_t(NextRandom(RANDOM_NEXT, 0));
    return std::tuple<int32_t, int32_t, uint32_t>{int32_t(d1 % uint32_t(n + 1)), int32_t(d2 % uint32_t(n + 1)), d3};
  };
  int32_t seed = 1;
  // The two draws must differ to tell which one became the length. The second must be at least 2,
  // so that the wait is still above 0 once a frame step of 1 is taken off.
  while (std::get<0>(draws(seed, 500)) == std::get<1>(draws(seed, 500)) ||
         std::get<1>(draws(seed, 500)) < 2) {
    ++seed;
  }
  const auto [waitFirst, waitSecond, afterWait] = draws(seed, 500);
  // The search used up draws, so the generator is seeded again to give the command the same first
  // two.
  NextRandom(RANDOM_SET, seed);
  const std::vector<EventCommand> wait = Program({Command({180, 8000500})});
  Zere_Interpreter in;
  in.Start(&wait, -1, -1);
  in.Update();
  EXPECT_EQ(in.waitFrames, waitSecond - gFrameStep) << "the second draw is the length (first " << waitFirst << ")";
  // The next value equals the third draw only if the command took exactly two.
  EXPECT_EQ(uint32_t(NextRandom(RANDOM_NEXT, 0)), afterWait) << "two draws were taken";

  // With an upper bound of 1 the differing draws are 0 and 1 in some order, so the body runs
  // either once or not at all. Were the first draw to decide, V2 would show the opposite value.
  seed = 1;
  while (std::get<0>(draws(seed, 1)) == std::get<1>(draws(seed, 1))) ++seed;
  const auto [countFirst, countSecond, afterLoop] = draws(seed, 1);
  NextRandom(RANDOM_SET, seed);
  // The body is the indented command, which adds 1 to V2. Command 498 closes the loop, and
  // Count(3) shows that the program goes on whether or not the body ran.
  const std::vector<EventCommand> loop =
      Program({Command({179, 8000001}), Command({121, kVar0 + 2, 1, 0, 1 << 8 | 1 << 2 | 1 << 3}, 1),
               Command({498}), Count(3)});
  Zere_Interpreter looping;
  looping.Start(&loop, -1, -1);
  looping.Update();
  EXPECT_EQ(gVariables.GetValue(kVar0 + 2), countSecond) << "the body runs when the second draw is above 0 (first "
                                                          << countFirst << ")";
  EXPECT_EQ(gVariables.GetValue(kVar0 + 3), 1);
  EXPECT_TRUE(looping.loopIds.empty());
  EXPECT_EQ(uint32_t(NextRandom(RANDOM_NEXT, 0)), afterLoop) << "two draws were taken";
}

TEST_F(InterpreterTest, InlineCommandsAndTheirAnswers) {
  // The marker comes last, so it also shows that the report from 141 doesn't stop the program.
  RunMain(Program({Command({104}), Command({105}), Command({230}), Command({141}), Count(1)}));
  EXPECT_EQ(gSceneController.closeChoicesRequest, 1);
  EXPECT_EQ(gSceneController.messageCloseRequest, 1);
  EXPECT_EQ(gSystem.moveDuringEvents, 1);
  EXPECT_EQ(gVariables.GetValue(kVar0 + 1), 1) << "the whole program runs in one frame";
  const std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u) << "141 is reported";
  EXPECT_NE(reports[0].find("合成音声機能は使用できなくなりました"), std::string::npos);
  EXPECT_TRUE(Main().IsIdle());
  EXPECT_EQ(Main().line, 0) << "the end leaves line -1, and the run advances it";
}

TEST_F(InterpreterTest, WaitsTakeEffectAtFrameSteps1And2) {
  // The first pass already takes off one frame step, and the program goes on in the frame after
  // the count reaches 0 or less. Step 2 with wait 3 leaves 1, then -1, and goes on in frame 3. A
  // wait of 0 or below costs no frame.
  struct Case {
    int32_t frameStep, wait;
    int framesUntilDone;
  } cases[] = {{1, 1, 2}, {1, 3, 4}, {2, 1, 2}, {2, 3, 3}, {1, -5, 1}, {1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame step " << c.frameStep << " wait " << c.wait);
    gFrameStep = c.frameStep;
    gVariables.SetValue(kVar0 + 2, 0);
    // Each round adds an event with id 0, so the one from the round before is removed.
    gMap.events.clear();
    // With 0 frames the event is only queued, and the loop below counts from its very first frame.
    RunMain(Program({Command({180, c.wait}), Count(2)}), 0);
    // The loop gives up after 10 frames, so a wait that doesn't end fails the test instead of
    // hanging it.
    int frames = 0;
    while (gVariables.GetValue(kVar0 + 2) == 0 && frames < 10) RunFrames(1), ++frames;
    EXPECT_EQ(frames, c.framesUntilDone);
  }
}

TEST_F(InterpreterTest, A1002EndsTheRunSoEachWaitTakesEffectInOrder) {
  // Two waits of 1 put the marker in frame 3. If the second wait simply replaced the first, the
  // marker would already be set in frame 2.
  RunMain(Program({Command({180, 1}), Command({1002}), Command({1000}), Command({180, 1}), Count(3)}), 2);
  EXPECT_EQ(gVariables.GetValue(kVar0 + 3), 0);
  RunFrames(1);
  EXPECT_EQ(gVariables.GetValue(kVar0 + 3), 1);
}

TEST_F(InterpreterTest, ReservedCommonEventsStartBeforeMapEventsAndAutoStarts) {
  const int32_t reserved = AddCommonEvent(Program({Count(10)}));
  // Auto start while normal variable 0 > 0; it turns its condition off.
  AddCommonEvent(Program({Count(11), VariableOperation(kVar0, 0, 0, 0, 0, 1 << 2)}), 0x01);
  gVariables.SetValue(kVar0, 1);
  // The constructor ran Setup while there were no common events; it is run again now that they and
  // the start condition are in place.
  Main().Setup(true);
  AddMapEvent(3, Program({Count(12)})).startRequest = 1;
  // No event on the map has id 77. The starts below must work with this number left in the
  // interpreter.
  Main().eventId = 77;
  gSceneController.reservedCommonEvent = reserved;
  RunFrames(1);
  EXPECT_EQ(gVariables.GetValue(kVar0 + 10), 1);
  EXPECT_EQ(gVariables.GetValue(kVar0 + 12), 1) << "the map event follows in the same frame";
  EXPECT_EQ(gVariables.GetValue(kVar0 + 11), 1) << "then the auto-start common event";
  // An event of start kind 0 uses up its request when it starts, so it runs once.
  EXPECT_EQ(gMap.events[0].startRequest, 0);
  EXPECT_EQ(gMap.events[0].turnedTowardPlayer, 0) << "its end turned it back";
}

TEST_F(InterpreterTest, AutoStartMapEventsKeepTheirRequestAndAreNotTurned) {
  // Start kind 1 makes this an auto-start event. Unlike kind 0 it keeps its request, and it keeps
  // facing 8 instead of turning to the player.
  Zere_Event& event = AddMapEvent(4, Program({Count(5), Command({180, 1})}), 1);
  event.startRequest = 1;
  event.direction = 8;
  RunFrames(1);
  EXPECT_EQ(gMap.events[0].direction, 8);
  EXPECT_EQ(gMap.events[0].startRequest, 1);
  RunFrames(2);
  // In frame 2 the wait is over, and the program ends and starts again within that frame. Each of
  // the three frames therefore counts once.
  EXPECT_EQ(gVariables.GetValue(kVar0 + 5), 3) << "it starts again after it ends, a wait of 1 lasting one frame";
}

TEST_F(InterpreterTest, AnEndedEventTurnsBackUnlessFixedOrWithoutASavedDirection) {
  // Direction 4 is saved, turned to 2 toward the player, and restored at the end. Direction 0
  // counts as nothing saved, so that event is left facing 2.
  struct Case {
    uint8_t fixed;
    int16_t direction, expect;
  } cases[] = {{0, 4, 4}, {1, 4, 4}, {0, 0, 2}};  // a fixed event neither turns nor turns back
  gPlayer.y = 4;  // below the event
  for (const Case& c : cases) {
    gMap.events.clear();
    Zere_Event& event = AddMapEvent(1, Program({}));
    event.direction = c.direction;
    event.directionFixed = c.fixed;
    event.startRequest = 1;
    RunFrames(1);  // turned toward the player (down), then back
    EXPECT_EQ(gMap.events[0].direction, c.expect) << int(c.fixed) << " " << c.direction;
    EXPECT_EQ(gMap.events[0].turnedTowardPlayer, 0);
  }
}

TEST_F(InterpreterTest, ReserveEventNamesCommonEventsRelativelyOrByNumber) {
  for (int i = 0; i < 10; ++i) AddCommonEvent(Program({}));
  // 600,100 + n is relative to the running common event: 600,099 from 7 gives 6. The result is
  // held within the list, so -1 + 0 becomes 0 and the huge offset of 700,000 becomes 9. 500,000 +
  // n is absolute and ignored when there is no such event, as with 10 here.
  struct Case {
    int32_t running, value, expect;
  } cases[] = {{7, 600100, 7}, {7, 600099, 6}, {-1, 600100, 0}, {7, 700000, 9},
               {-1, 500003, 3}, {-1, 500010, -1}};
  for (const Case& c : cases) {
    // Starting from -1 lets an ignored number show as no change.
    gSceneController.reservedCommonEvent = -1;
    Zere_Interpreter in;
    const std::vector<EventCommand> program = Program({Command({211, c.value})});
    in.Start(&program, -1, c.running);
    in.Update();
    EXPECT_EQ(gSceneController.reservedCommonEvent, c.expect) << c.running << " " << c.value;
  }
  Zere_Event& erasing = AddMapEvent(3, Program({}));
  // Ticks equal to a length above 0 mark the event as being erased.
  erasing.eraseTicks = erasing.eraseLength = 5;
  // This command list is really empty, without even the end command that Program({}) adds for
  // events 3 and 5.
  AddMapEvent(4, {});
  AddMapEvent(5, Program({}));
  for (int32_t id : {3, 4, 5}) {
    Zere_Interpreter in;
    const std::vector<EventCommand> program = Program({Command({211, id})});
    in.Start(&program, -1, -1);
    in.Update();
  }
  EXPECT_EQ(gMap.events[0].startRequest, 0) << "an event being erased";
  EXPECT_EQ(gMap.events[1].startRequest, 0) << "an event without commands";
  EXPECT_EQ(gMap.events[2].startRequest, 1);
}

TEST_F(InterpreterTest, TheStepLimitReportsOnceAndWaitsThreeFrames) {
  gMap.Update();
  EXPECT_EQ(gCommandSteps, 0) << "the map's update starts the count again";
  RunMain(Program({Count(1), Count(1), Count(1), Count(1), Count(1), Count(1)}), 0);
  gMap.Update();
  // Set after the map's update, which would put the count back to 0. Only a few steps are left, so
  // the limit falls inside the six Count commands.
  gCommandSteps = COMMAND_STEP_LIMIT - 3;
  // The interpreter is updated directly, because RunFrames would update the map first and reset
  // the count.
  gMainInterpreter->Update();
  const std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("500万回を越えました"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("処理地点:【マップEv 0 行"), std::string::npos) << "the third line is the location";
  EXPECT_LT(gVariables.GetValue(kVar0 + 1), 6);
  EXPECT_EQ(Main().waitFrames, 2) << "3, counted down in the same pass";
  // Four frames are enough to finish the wait and run the remaining Count commands from where the
  // program stopped.
  RunFrames(4);
  EXPECT_EQ(gVariables.GetValue(kVar0 + 1), 6) << "the event goes on after the wait";
  EXPECT_TRUE(TakeReports().empty()) << "a fresh frame counts from 0 again";
}

// Ending the game (a report whose wait the player ended by closing the window, a signal) sets the count to
// the limit so that every interpreter stops: that is no endless loop, so nothing is reported, and no command
// runs. A game still playing reports the limit as above.
TEST_F(InterpreterTest, AnEndingGameStopsTheInterpretersWithoutAnEndlessLoopReport) {
  RunMain(Program({Count(1), Count(1), Count(1)}), 0);
  gMap.Update();
  // The quitting scene is what tells this stop from a runaway program, since the step count is at
  // the limit in both cases.
  gSceneController.sceneState = SCENE_QUIT;
  gCommandSteps = COMMAND_STEP_LIMIT;
  gMainInterpreter->Update();
  EXPECT_TRUE(TakeReports().empty()) << "an ending game reported an endless loop";
  EXPECT_EQ(gVariables.GetValue(kVar0 + 1), 0) << "a command ran after the game ended";
  EXPECT_EQ(gCommandSteps, COMMAND_STEP_LIMIT) << "the next interpreter must stop too";
}

TEST_F(InterpreterTest, AFinishedChildHandsItsReturnValueBackInTheSameFrame) {
  // The child stores 42 in its own self variable 3. Its wait of 0 doesn't hold it up, so it ends
  // in the same pass.
  const int32_t called = AddCommonEvent(Program({VariableOperation(1600003, 42, 0, 0, 0, 1 << 2),
                                                 Command({180, 0})}));
  const int32_t texts = AddCommonEvent(Program({Command({121, 1600005, 3000000, 0, 0})}));
  gVariables.SetString(3000000, "back");
  Zere_Interpreter parent;
  const std::vector<EventCommand> program = Program({Count(20)});
  // The source is an absolute number, because a relative one would be resolved against the parent.
  // The two events have indices 0 and 1, so the sources are 15,000,003 and 15,000,105.
  for (auto [event, source, target] : {std::tuple{called, 15000000 + called * 100 + 3, kVar0 + 21},
                                       std::tuple{texts, 15000000 + texts * 100 + 5, 3000001}}) {
    parent.Start(&program, -1, -1);
    // Builds by hand what a call leaves behind: a started child in the caller's list at depth 1,
    // with the return target and source kept by the caller.
    Zere_Interpreter& child = parent.children.emplace_back();
    child.Start(&gCommonEvents[size_t(event)].commands, -1, event);
    child.depth = 1;
    parent.returnTarget = target;
    parent.returnSource = source;
    gVariables.SetValue(kVar0 + 20, 0);
    // This one update runs the child to its end, copies the value, drops the child and goes on to
    // the caller's own Count.
    parent.Update();
    EXPECT_TRUE(parent.children.empty());
    EXPECT_EQ(gVariables.GetValue(kVar0 + 20), 1) << "the caller went on in the same frame";
  }
  EXPECT_EQ(gVariables.GetValue(kVar0 + 21), 42);
  EXPECT_EQ(gVariables.GetString(3000001), "back");
}

TEST_F(InterpreterTest, ParallelCommonEventStopsWhenItsConditionTurnsOffAndStartsAgainFromLineZero) {
  // The condition number is relative to the event itself: 1,600,003 is its self variable 3,
  // written below as 15,000,003 + index * 100. It must equal 1.
  const int32_t index = AddCommonEvent(Program({Count(30), Command({180, 5}), Count(31)}), 0x22, 1600003, 1);
  ParallelEventEntry& entry = gMap.parallelCommonEvents.emplace_back();
  entry.commonEventIndex = index;
  // Checks the condition without running a frame, so starting and stopping can be seen apart from
  // the commands.
  UpdateParallelEntry(entry);
  EXPECT_FALSE(bool(entry.interpreter)) << "self variable 3 is 0, not 1";
  gVariables.SetValue(15000003 + index * 100, 1);
  UpdateParallelEntry(gMap.parallelCommonEvents[0]);
  ASSERT_TRUE(bool(gMap.parallelCommonEvents[0].interpreter));
  EXPECT_EQ(gMap.parallelCommonEvents[0].interpreter->isParallel, 1);
  // Two frames count V30 once and leave the event in its wait of 5.
  RunFrames(2);
  EXPECT_EQ(gVariables.GetValue(kVar0 + 30), 1);
  gVariables.SetValue(15000003 + index * 100, 0);
  UpdateParallelEntry(gMap.parallelCommonEvents[0]);
  EXPECT_FALSE(bool(gMap.parallelCommonEvents[0].interpreter)) << "stopped in the middle of its wait";
  gVariables.SetValue(15000003 + index * 100, 1);
  // Stopping destroyed the interpreter with its line and wait, so this makes a new one. V31 stays
  // 0 because the new run is again held by the wait.
  UpdateParallelEntry(gMap.parallelCommonEvents[0]);
  RunFrames(1);
  EXPECT_EQ(gVariables.GetValue(kVar0 + 30), 2) << "it starts again from its first line";
  EXPECT_EQ(gVariables.GetValue(kVar0 + 31), 0);
}

TEST_F(InterpreterTest, AParallelEventStoppedWhileItRunsIsDestroyedAfterItsUpdate) {
  // The event clears its own condition; a refresh of the map's events stops it.
  const int32_t index = AddCommonEvent(
      Program({VariableOperation(kVar0 + 40, 0, 0, 0, 0, 1 << 2), Command({180, 1}), Count(41)}), 0x22,
      kVar0 + 40, 1);
  gVariables.SetValue(kVar0 + 40, 1);
  gMap.parallelCommonEvents.emplace_back().commonEventIndex = index;
  gMap.RefreshEvents();
  ASSERT_TRUE(bool(gMap.parallelCommonEvents[0].interpreter));
  // The event has now cleared V40 and sits in its wait, so the next refresh finds its condition
  // false.
  RunFrames(1);
  ParallelEventEntry& entry = gMap.parallelCommonEvents[0];
  // The message window points at this interpreter as its waiter. That pointer would dangle if the
  // stop didn't clear it.
  gSceneController.messageInterpreter = &*entry.interpreter;
  entry.interpreter->updating = 1;  // as while its own command refreshes the map's events
  // The stop can only be noted while the interpreter is marked as updating, since destroying it
  // would free the object whose update is still on the stack.
  gMap.RefreshEvents();
  ASSERT_TRUE(bool(entry.interpreter)) << "not destroyed under its own update";
  entry.interpreter->updating = 0;
  // Carries out the delayed stop once the update flag is down.
  FinishParallelStop(entry);
  EXPECT_FALSE(bool(entry.interpreter));
  EXPECT_EQ(gSceneController.messageInterpreter, nullptr) << "the window forgets a destroyed waiter";
  EXPECT_EQ(gVariables.GetValue(kVar0 + 41), 0);
}

TEST_F(InterpreterTest, BranchSlotsOutsideTheTableReadAsNoCaseAndTakeNoWrites) {
  Zere_Interpreter in;
  // The write to -3 must be dropped without disturbing the table, while slot 4 takes its value as
  // usual.
  in.SetBranchSlot(-3, 7);
  in.SetBranchSlot(4, 7);
  EXPECT_EQ(in.BranchSlot(-3), Zere_Interpreter::kNoCase);
  EXPECT_EQ(in.BranchSlot(4), 7);
  // kBranchSlots is one past the last valid slot, the first number too high.
  EXPECT_EQ(in.BranchSlot(Zere_Interpreter::kBranchSlots), Zere_Interpreter::kNoCase);
}

}  // namespace
