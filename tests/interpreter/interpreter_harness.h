#pragma once
// Event programs built in code and run frame by frame on a fresh game, with the runtime error reports
// captured.

#include <initializer_list>
#include <string>
#include <vector>

#include "data/event_command.h"
#include "interpreter/variable_fixture.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_event.h"

namespace test {

EventCommand Command(std::vector<int32_t> args, int8_t indent = 0, std::vector<std::string> texts = {});
// The commands followed by the end command.
std::vector<EventCommand> Program(std::initializer_list<EventCommand> commands);
// Command 121 on one target: operator and calculation go into the option word with `options`.
EventCommand VariableOperation(int32_t target, int32_t a, int32_t b, int32_t op, int32_t calc,
                               int32_t options = 0, std::vector<int32_t> more = {});

// Appends a common event and answers its index.
int32_t AddCommonEvent(std::vector<EventCommand> program, uint8_t start = 0x20, int32_t conditionVariable = 2000000,
                       int32_t conditionValue = 0);
// Adds a map event with that id and program (start kind 0) to the live map.
Zere_Event& AddMapEvent(int32_t id, std::vector<EventCommand> program, int32_t startKind = 0);

// One frame of the event logic: the map's update (step count back to 0), then the interpreters.
void RunFrames(int count);

class InterpreterTest : public VariableTest {
 protected:
  InterpreterTest();
  // Runs the program on the main interpreter as map event `eventId` (or a common event with -1) for the
  // given frames.
  void RunMain(std::vector<EventCommand> program, int frames = 1, int32_t eventId = 0);
  Zere_Interpreter& Main();
};

}  // namespace test
