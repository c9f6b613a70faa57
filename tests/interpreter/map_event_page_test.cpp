// Parallel pages of map events run in the event's own interpreter, made and run through the map's hooks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/event_location.h"
#include "interpreter/interpreter_harness.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_event.h"
#include "map/zere_map.h"
#include "variables/zere_variables.h"

namespace {

constexpr int32_t kV = 2000000;

// Bit 8 in the last argument makes command 121 add to the target instead of setting it, which lets
// the tests count the runs.
EventCommand Add(int32_t target, int32_t value) { return test::Command({121, target, value, 0, 1 << 8}); }

class MapEventPageTest : public test::InterpreterTest {};

TEST_F(MapEventPageTest, AParallelPageRestartsFromItsFirstLineEveryFrame) {
  // The last argument is the start kind: 2 gives a parallel page, while the 0 of the next test
  // does not.
  Zere_Event& event = test::AddMapEvent(3, test::Program({Add(kV, 1), Add(kV + 1, 10)}), 2);
  ASSERT_NE(event.parallel.Get(), nullptr) << "a parallel page holds its own interpreter";
  EXPECT_EQ(event.parallel->isMain, 0);
  EXPECT_EQ(event.parallel->isParallel, 1);
  // The event's own update drives its interpreter, without the main one. Three updates give 3 and
  // 30, so both lines run in each frame and the restart costs no extra frame.
  for (int frame = 0; frame < 3; ++frame) event.Update();
  EXPECT_EQ(gVariables.GetValue(kV), 3) << "the program ran once a frame";
  EXPECT_EQ(gVariables.GetValue(kV + 1), 30);
  EXPECT_EQ(event.parallel->eventId, 3);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MapEventPageTest, OtherStartKindsHoldNoInterpreterAndTheMainOneIsAskedWhetherItRuns) {
  const Zere_Event& touch = test::AddMapEvent(4, test::Program({Add(kV, 1)}), 0);
  EXPECT_EQ(touch.parallel.Get(), nullptr);
  ASSERT_NE(gMapEventInterpreters.mainRunsEvent, nullptr);
  EXPECT_FALSE(gMapEventInterpreters.mainRunsEvent());
  const std::vector<EventCommand> program = test::Program({test::Command({106, 0, 10})});
  // Start receives the program's address, so the vector is a local that outlives the check. No
  // frame is run: being started is enough for the hook to answer true.
  Main().Start(&program, 4, -1);
  EXPECT_TRUE(gMapEventInterpreters.mainRunsEvent());
}

TEST_F(MapEventPageTest, PageRouteCheckReportsAtTheEventAndRestoresTheExecutionPoint) {
  SetEventLocationSource(&FormatEventLocation);
  gCurrentInterpreter = &Main();
  // These values differ from those of the event made below, so a check that failed to put them
  // back would show.
  gCurrentMapEventId = 9, gCurrentCommonEventId = 5, gCurrentLine = 7;
  MapEventData data;
  data.id = 3;
  data.pages[0].route.steps = {{47, {1600001}, ""}};  // a common self variable: reported
  // Building the event is what checks the route. The report names event 3 and line -1, not the 9,
  // 5 and 7 set above, so the check moves the execution point while it reports.
  gMap.events.emplace_back(data, gMap.mapId);
  EXPECT_EQ(TakeReports(), std::vector<std::string>{"[動作指定]ではコモンセルフ変数を利用できません。 |  | "
                                                    "処理地点:【マップEv 3 行 -1 】"});
  EXPECT_EQ(gCurrentInterpreter, &Main());
  EXPECT_EQ(gCurrentMapEventId, 9);
  EXPECT_EQ(gCurrentCommonEventId, 5);
  EXPECT_EQ(gCurrentLine, 7);
}

}  // namespace
