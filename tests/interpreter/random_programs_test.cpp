// Random command lists (any code, the optimiser's codes without their data, bad indents, lists without an
// end, missing and surplus arguments, IDs from every range of the address space), plain and optimised, run
// on the main interpreter, as a parallel common event and as a called child: nothing may read outside the
// lists or the stores.

#include <gtest/gtest.h>

#include <random>

#include "interpreter/common_event_optimizer.h"
#include "interpreter/interpreter_frame.h"
#include "interpreter/interpreter_harness.h"
#include "map/zere_map.h"
#include "state/scene_controller.h"

namespace {

using test::InterpreterTest;

constexpr int32_t kIds[] = {0,        1,          -1,         5,          999999,     1000000,   1100003,
                            1500000,  1600005,    1600003,    2000000,    2000499,    2000500,   2999999,
                            3000000,  3000005,    8000000,    8000010,    9000000,    9100005,   9180009,
                            9190006,  15000105,   15000999,   1000000000, 1100000000, 1102001503, 1250000000,
                            1300000000, INT32_MAX, INT32_MIN};
constexpr int32_t kCodes[] = {-1,     0,      101,    102,    103,    104,    105,    107,    111,    111,
                              112,    121,    121,    121,    121,    122,    123,    124,    141,    160,
                              161,    170,    171,    172,    174,    176,    177,    178,    179,    180,
                              202,    210,    211,    212,    213,    230,    231,    240,    241,    250,
                              280,    300,    401,    402,    420,    421,    498,    499,    1000,   1001,
                              1002,   99999,  103000, 111003, 171000, 176000, 179000, 210012, 210041, 250100,
                              250101, 420000, 498000, 498001};

class RandomPrograms : public InterpreterTest {
 protected:
  int32_t Value() {
    return rng_() % 3 == 0 ? int32_t(rng_()) : kIds[rng_() % std::size(kIds)];
  }

  EventCommand RandomCommand() {
    EventCommand c;
    const int32_t code = kCodes[rng_() % std::size(kCodes)];
    c.args.assign(rng_() % 9, 0);
    if (!c.args.empty()) c.args[0] = code;
    for (size_t i = 1; i < c.args.size(); ++i) c.args[i] = Value();
    if (code == 121 && c.args.size() > 4) {
      c.args[4] = int32_t(rng_());
      // A run of targets through billions of IDs only takes long; it is not what this test looks for.
      if (c.args.size() > 5 && (c.args[4] & 0x10000) && (c.args[5] < 0 || c.args[5] > 50)) c.args[4] &= ~0x10000;
      if (code == 121 && rng_() % 4 == 0) c.jumpData = {int32_t(rng_() % 3), int32_t(rng_() % 14), int32_t(rng_() % 9)};
    }
    if (code == 180 && c.args.size() > 1) c.args[1] = int32_t(rng_() % 3);
    c.indent = int8_t(rng_() % 7) - 2;  // negative indents too
    if (code == 174 && !c.args.empty()) c.args[0] = 0;      // a return to the title would end every run at once
    return c;
  }

  std::vector<EventCommand> RandomList() {
    std::vector<EventCommand> list(1 + rng_() % 20);
    for (EventCommand& c : list) c = RandomCommand();
    if (rng_() % 2) list.push_back(test::Command({COMMAND_END}));
    return list;
  }

  std::mt19937 rng_{20261212};
};

TEST_F(RandomPrograms, RunCleanOnEveryKindOfInterpreter) {
  for (int i = 0; i < 6; ++i) test::AddCommonEvent(RandomList(), uint8_t(0x03 | (rng_() % 7) << 4));
  gChangeableDatabase.types.assign(3, test::MakeDatabaseType({1000, 2000}, 5));
  for (int round = 0; round < 400; ++round) {
    gSceneController.sceneState = SCENE_PLAY;
    gSceneController.reservedCommonEvent = -1;
    gMap.events.clear();
    test::AddMapEvent(round % 5, RandomList()).startRequest = 1;
    gMap.parallelCommonEvents.clear();
    gMap.parallelCommonEvents.emplace_back().commonEventIndex = round % 6;
    gCommonEvents[size_t(round % 6)].commands = RandomList();
    if (round % 2) OptimizeCommonEvents();  // the optimiser's passes over damaged lists too
    gMap.RefreshEvents();
    Zere_Interpreter caller;
    const std::vector<EventCommand> callerList = RandomList();
    caller.Start(&callerList, -1, -1);
    caller.children.emplace_back().Start(&gCommonEvents[size_t(round % 6)].commands, -1, round % 6);
    caller.returnTarget = Value();
    caller.returnSource = Value();
    // Endless loops are common in random lists: each frame starts near the step limit, so that the limit's
    // report still runs but a frame costs little.
    for (int frame = 0; frame < 3; ++frame) {
      gEventsHalted = 0;
      gMap.Update();
      gCommandSteps = COMMAND_STEP_LIMIT - 20000;
      UpdateEventInterpreters();
    }
    gCommandSteps = COMMAND_STEP_LIMIT - 20000;
    caller.Update();
    const Zere_Interpreter& main = Main();
    if (main.commands) {
      EXPECT_LE(main.line, int32_t(main.commands->size()));
    }
    errors.Clear();
  }
  Main().Setup(true);
}

}  // namespace
