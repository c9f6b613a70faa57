// The dispatcher: runs commands from the current line. Answered codes (A) return the handler's answer to
// Update, which checks the waits before the next line; continued codes (C) count a step and go straight on.

#include "interpreter/zere_interpreter.h"
#include "runtime/scene_controller.h"

bool Zere_Interpreter::ExecuteCommands() {
  --line;
  if (gCommandSteps >= COMMAND_STEP_LIMIT) return true;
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
    switch (code) {
      case 107: ClearDebugText(); break;
      case 121: CommandVariableOperation(); break;
      case 141: CommandSpeechWithdrawn(); break;
      case -1: case 101: case 102: case 104: case 105: case 122: case 123: case 130: case 151: case 160:
      case 161: case 162: case 172: case 173: case 174: case 175: case 177: case 178: case 180: case 201:
      case 202: case 210: case 211: case 220: case 221: case 222: case 230: case 231: case 240: case 241:
      case 242: case 260: case 270: case 280: case 281: case 290: case 300: case 1002: case 10001:
        return RunAnsweredCommand(code);
      default: break;  // 0, comments, labels, 1000, 1001 and codes without a handler yet do nothing
    }
    if (++gCommandSteps >= COMMAND_STEP_LIMIT) return true;
  }
}

bool Zere_Interpreter::RunAnsweredCommand(int32_t code) {
  switch (code) {
    case -1:
    case 172: EndEvent(); return true;
    case 102: return CommandChoicesGate();
    case 104: gSceneController.closeChoicesRequest = 1; return true;
    case 105: gSceneController.messageCloseRequest = 1; return true;
    case 160: return CommandTransitionSetting();
    case 161: return CommandPrepareTransition();
    case 174: return CommandReturnToTitle();
    case 177:
    case 178: return CommandMapDisplay(code == 178);
    case 180: return CommandWait();
    case 202: waitingForRoutes = 1; return true;
    case 211: return CommandReserveEvent();
    case 230:
    case 231: return CommandMoveDuringEvents(code == 230);
    default: return true;  // 1002, and handlers that come with their subsystems, go on
  }
}
