#include "interpreter/zere_interpreter.h"

int32_t gCurrentMapEventId = -1;
int32_t gCurrentCommonEventId = -1;
int32_t gCurrentLine = 0;
Zere_Interpreter* gCurrentInterpreter = nullptr;

Zere_Interpreter::Zere_Interpreter() = default;
Zere_Interpreter::~Zere_Interpreter() = default;
Zere_Interpreter::Zere_Interpreter(const Zere_Interpreter& other) = default;
Zere_Interpreter& Zere_Interpreter::operator=(const Zere_Interpreter& other) = default;
Zere_Interpreter::Zere_Interpreter(Zere_Interpreter&& other) noexcept = default;
Zere_Interpreter& Zere_Interpreter::operator=(Zere_Interpreter&& other) noexcept = default;

void Zere_Interpreter::Setup(bool main) {
  textInputHandle = 0;
  depth = 0;
  isMain = main ? 1 : 0;
  Clear();
}

void Zere_Interpreter::Clear() {
  startMapId = 0;
  eventId = -1;
  commonEventId = -1;
  waitingForWindow = waitingForRoutes = waitingForKey = 0;
  waitFrames = 0;
  commands = nullptr;
  children.clear();
  for (int i = 0; i < kClearedBranchSlots; ++i) branchSlots[size_t(i)] = 0;
  loopIds.clear();
  loopCounters.clear();
  lastKeyCode = lastPadCode = 0;
  returnTarget = returnSource = 0;
}

void Zere_Interpreter::Update() {
  // The command run comes with the event interpreter; an idle interpreter has nothing to do.
}
