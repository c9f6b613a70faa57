#pragma once
// One running event program: its position, waits, branch results, loop stacks, called children and text
// input. The main interpreter lives in Zere_System.
//
// An interpreter holds the event it called as its first child, by value, and keeps no pointer to its caller:
// the chain of calls is walked down from its outermost interpreter (call_chain.h), which the owner passes in.
// A copy is therefore a whole, independent chain; `commands` and `currentCommand` still refer to lists that
// others keep.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct EventCommand;

class Zere_Interpreter {
 public:
  static constexpr int kBranchSlots = 500;
  static constexpr int kClearedBranchSlots = 50;
  static constexpr int32_t kNoWaitCharacter = -1000;

  Zere_Interpreter();
  ~Zere_Interpreter();
  Zere_Interpreter(const Zere_Interpreter& other);
  Zere_Interpreter& operator=(const Zere_Interpreter& other);
  Zere_Interpreter(Zere_Interpreter&& other) noexcept;
  Zere_Interpreter& operator=(Zere_Interpreter&& other) noexcept;

  // Re-initialises the interpreter; the main one also gathers the auto-start common events.
  void Setup(bool main);
  // Resets the run state (waits, ids, program, children, the first 50 branch slots, loop stacks).
  void Clear();
  // Runs the interpreter for one frame.
  void Update();

  bool IsIdle() const { return commands == nullptr; }

  uint8_t isMain = 0;
  int32_t depth = 0;
  int32_t line = 0;
  uint8_t waitingForWindow = 0;
  uint8_t waitingForRoutes = 0;
  uint8_t waitingForKey = 0;
  int32_t startMapId = 0;
  int32_t eventId = -1;
  int32_t commonEventId = -1;
  int32_t waitFrames = 0;
  std::vector<Zere_Interpreter> children;  // a running call is the first element
  std::array<int32_t, kBranchSlots> branchSlots{};
  const std::vector<EventCommand>* commands = nullptr;  // the program being run; null = idle
  std::vector<int32_t> loopIds;
  std::vector<int32_t> loopCounters;
  uint8_t lineReady = 1;
  int32_t lastKeyCode = 0;
  int32_t lastPadCode = 0;
  int32_t textInputHandle = 0;
  int32_t textInputTarget = 0;
  int32_t textInputLength = 0;
  std::string textInputBase;
  int32_t textInputNoCancel = 0;
  int32_t keyInputCode = 0;
  int32_t downloadWait = 0;
  int32_t waitCharacterId = kNoWaitCharacter;
  int32_t isParallel = 0;
  const EventCommand* currentCommand = nullptr;  // not owning
  int32_t returnTarget = 0;
  int32_t returnSource = 0;
  uint8_t waitingForScroll = 0;
};

// The published execution point, read by the error report's location tag.
extern int32_t gCurrentMapEventId;
extern int32_t gCurrentCommonEventId;
extern int32_t gCurrentLine;
// The interpreter whose commands run; null before the first run and after a load.
extern Zere_Interpreter* gCurrentInterpreter;
