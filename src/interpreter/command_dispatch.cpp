// The dispatcher: runs commands from the current line. Answered codes (A) return the handler's answer to
// Update, which checks the waits before the next line; continued codes (C) count a step and go straight on.
// Before each command it checks the frame's step count, the guard of its time and the quit signal.

#include <array>

#include "interpreter/label_jump.h"
#include "interpreter/zere_interpreter.h"
#include "platform/quit_signal.h"
#include "state/frame_limits.h"
#include "state/scene_controller.h"

namespace {

constexpr int32_t kDenseCodes = 512;
constexpr int32_t kFirstFastCode = 100000;  // the optimiser's codes (103000 ... 498001)

// Codes below 512 of kind A (the end code -1 and 1002, 10001 are tested apart).
constexpr std::array<bool, kDenseCodes> AnsweredCodes() {
  std::array<bool, kDenseCodes> answered{};
  for (int32_t code : {101, 102, 104, 105, 122, 123, 130, 151, 160, 161, 162, 172, 173, 174, 175, 177, 178, 180,
                       201, 202, 210, 211, 220, 221, 222, 230, 231, 240, 241, 242, 260, 270, 280, 281, 290, 300}) {
    answered[size_t(code)] = true;
  }
  return answered;
}
constexpr std::array<bool, kDenseCodes> kAnswered = AnsweredCodes();

bool IsAnswered(int32_t code) {
  if (uint32_t(code) < uint32_t(kDenseCodes)) return kAnswered[size_t(code)];
  return code == COMMAND_END || code == 1002 || code == 10001;
}

// The run ends here; a quit signal ends the game as closing the window does, so that every interpreter
// stops without a report. Kept apart from the command loop, which pays only the flag tests.
[[gnu::cold]] bool EndRun() {
  if (platform::QuitSignal()) EndTheGame();
  return true;
}

// True when the frame's run ends before the next command: at the step limit or when the frame's time is up
// (Update reports it), or when Ctrl+C or SIGTERM asked the run to end.
[[gnu::always_inline]] inline bool RunEnds() { return FrameRunEnds() && EndRun(); }

}  // namespace

bool Zere_Interpreter::ExecuteCommands() {
  --line;
  if (RunEnds()) return true;
  for (;;) {
    if (gSceneController.stateReplaced) return true;
    ++line;
    // Every list ends with the end command; a damaged one that runs past its end ends the event there.
    if (!commands || line < 0 || size_t(line) >= commands->size()) {
      EndEvent();
      return true;
    }
    gCurrentLine = line;
    currentCommand = &(*commands)[size_t(line)];
    const int32_t code = currentCommand->Arg(0);
    if (code >= kFirstFastCode) {
      RunFastCommand(code);
    } else if (IsAnswered(code)) {
      return RunAnsweredCommand(code);
    } else {
      RunContinuedCommand(code);
    }
    ++gCommandSteps;
    if (RunEnds()) return true;
  }
}

void Zere_Interpreter::RunContinuedCommand(int32_t code) {
  switch (code) {
    case 106: return CommandDebugText();
    case 107: return ClearDebugText();
    case 111: return CommandNumberCondition();
    case 112: return CommandStringCondition();
    case 121: CommandVariableOperation(); return;
    case 124: return CommandVariablePlus();
    case 125: return CommandSimulateInput();
    case 126: return CommandInputAcceptance();
    case 140: return CommandSound();
    case 141: return CommandSpeechWithdrawn();
    case 150: return CommandPicture();
    case 170: return PushLoop(kEndlessLoopPasses);
    case 171: return BreakLoop();
    case 176: return ContinueLoop();
    case 179: return StartCountedLoop();
    case 250: return CommandDatabase();
    case 251: return CommandDatabaseManage();
    case 252: return CommandDatabaseInsert();
    case 213: return CommandJumpToLabel();
    case 401:
    case 420: return ConditionCaseLine();
    case 402:
    case 421: return ChoiceCaseLine();
    case 498: return LoopEnd();
    case 499: return SetBranchSlot(currentCommand->indent, kNoCase);
    default: return;  // 0, comments, labels, 1000, 1001 and codes without a handler yet do nothing
  }
}

bool Zere_Interpreter::RunAnsweredCommand(int32_t code) {
  switch (code) {
    case -1:
    case 172: EndEvent(); return true;
    case 101: return CommandMessage();
    case 102:
      if (!CommandChoicesGate()) return false;
      CommandChoices(*currentCommand);
      return true;
    case 104: gSceneController.closeChoicesRequest = 1; return true;
    case 105: gSceneController.messageCloseRequest = 1; return true;
    case 122: return CommandStringOperation();
    case 123: return CommandKeyInput();
    case 130: return CommandSetPosition();
    case 173: return CommandEraseEvent();
    case 201: return CommandMoveRoute();
    case 242: return CommandChangeChips();
    case 270: return CommandParty();
    case 151: return CommandScreenTone();
    case 162: return CommandStartTransition();
    case 281: return CommandScroll();
    case 290: return CommandEffect();
    case 175: CommandEndZere();
    case 160: return CommandTransitionSetting();
    case 161: return CommandPrepareTransition();
    case 174: return CommandReturnToTitle();
    case 177:
    case 178: return CommandMapDisplay(code == 178);
    case 180: return CommandWait();
    case 202: waitingForRoutes = 1; return true;
    case 210: return CommandCallEvent();
    case 211: return CommandReserveEvent();
    case 230:
    case 231: return CommandMoveDuringEvents(code == 230);
    case 240: return CommandChipAttribute();
    case 260: return CommandDownload();
    case 241: return CommandTileSetChange();
    case 280: return CommandScreenShake();
    case 300: return CommandCallByName();
    case 10001: return CommandSystem();
    case 220: return CommandSaveLoad();
    case 221: return CommandReadSaveValues();
    case 222: return CommandWriteSaveValues();
    default: return true;  // 1002, and handlers that come with their subsystems, go on
  }
}
