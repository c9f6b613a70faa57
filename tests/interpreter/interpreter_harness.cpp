/*
 * Builds event programs from plain integers, puts them into the live game tables and drives the
 * game frame by frame. Programs go into common events or map events; RunMain adds a map event,
 * requests its start and lets RunFrames update the map and then the interpreters. The tables are
 * global and the test constructor empties the common events, so programs are added after it has
 * run.
 */
#include "interpreter/interpreter_harness.h"

#include "interpreter/common_event_optimizer.h"
#include "interpreter/interpreter_frame.h"
#include "map/zere_map.h"
#include "interpreter/main_interpreter.h"
#include "state/zere_system.h"

namespace test {

EventCommand Command(std::vector<int32_t> args, int8_t indent, std::vector<std::string> texts) {
  EventCommand c;
  c.args = std::move(args);
  c.indent = indent;
  c.texts = std::move(texts);
  return c;
}

std::vector<EventCommand> Program(std::initializer_list<EventCommand> commands) {
  std::vector<EventCommand> list(commands);
  // Even a program built from nothing holds this one command, which sets it apart from an empty
  // command list.
  list.push_back(Command({COMMAND_END}));
  return list;
}

EventCommand VariableOperation(int32_t target, int32_t a, int32_t b, int32_t op, int32_t calc, int32_t options,
                               std::vector<int32_t> more) {
  // The operator takes bits 8 to 11 and the calculation the bits from 12 up: op 1 with options 4
  // makes 0x104.
  std::vector<int32_t> args{121, target, a, b, options | op << 8 | calc << 12};
  args.insert(args.end(), more.begin(), more.end());
  return Command(std::move(args));
}

int32_t AddCommonEvent(std::vector<EventCommand> program, uint8_t start, int32_t conditionVariable,
                       int32_t conditionValue) {
  CommonEvent event;
  event.id = int32_t(gCommonEvents.size());
  event.start = start;
  event.conditionVariable = conditionVariable;
  event.conditionValue = conditionValue;
  event.commands = std::move(program);
  gCommonEvents.push_back(std::move(event));
  // Each common event needs its own row of self variables at its index. Growing the tables keeps
  // the rows of earlier events.
  gVariables.commonSelfInts.resize(gCommonEvents.size(), std::vector<int32_t>(100, 0));
  gVariables.commonSelfStrings.resize(gCommonEvents.size(), std::vector<std::string>(5));
  return int32_t(gCommonEvents.size()) - 1;
}

Zere_Event& AddMapEvent(int32_t id, std::vector<EventCommand> program, int32_t startKind) {
  MapEventData data;
  data.id = id;
  data.pages[0].commands = std::move(program);
  data.pages[0].conditions.startKind = uint8_t(startKind);
  return gMap.events.emplace_back(data, gMap.mapId);
}

void RunFrames(int count) {
  for (int i = 0; i < count; ++i) {
    gEventsHalted = 0;
    gMap.Update();
    UpdateEventInterpreters();
  }
}

InterpreterTest::InterpreterTest() {
  gCommonEvents.clear();
  gVariables.commonSelfInts.clear();
  gVariables.commonSelfStrings.clear();
  gMap.mapId = 1;
  gMainInterpreter->Setup(true);
}

Zere_Interpreter& InterpreterTest::Main() { return *gMainInterpreter; }

void InterpreterTest::RunMain(std::vector<EventCommand> program, int frames, int32_t eventId) {
  Zere_Event& event = AddMapEvent(eventId, std::move(program));
  event.startRequest = 1;
  RunFrames(frames);
}

}  // namespace test
