#include "interpreter/zere_interpreter.h"

#include <functional>
#include <utility>

#include "state/error_report.h"
#include "interpreter/call_chain.h"
#include "interpreter/event_location.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "net/net_download.h"
#include "platform/input/text_input.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"

int32_t gCurrentMapEventId = -1;
int32_t gCurrentCommonEventId = -1;
int32_t gCurrentLine = 0;
Zere_Interpreter* gCurrentInterpreter = nullptr;

namespace {

// Nothing may keep naming an interpreter that goes away.
void ForgetInterpreter(const Zere_Interpreter* in) {
  if (gSceneController.messageInterpreter == in) gSceneController.messageInterpreter = nullptr;
  if (gSceneController.choiceInterpreter == in) gSceneController.choiceInterpreter = nullptr;
  if (gCurrentInterpreter == in) gCurrentInterpreter = nullptr;
  ForgetOutermost(in);
  ForgetUpdating(in);
  gNetDownload.ForgetBusyFlag(&in->downloadWait);
}

// Error reports of the file and data routines carry the event location too.
const bool kLocationInstalled = (SetEventLocationSource(&FormatEventLocation), true);

}  // namespace

Zere_Interpreter::Zere_Interpreter() = default;

Zere_Interpreter::~Zere_Interpreter() {
  CancelTextInput();
  ForgetInterpreter(this);
}

void Zere_Interpreter::CancelTextInput() {
  if (textInputHandle == 0) return;
  gSceneController.textInputOpen = 0;
  platform::DeleteTextInput(textInputHandle);
  gSystem.textInputState = -1;
  textInputHandle = 0;
  SetString(textInputTarget, textInputBase);
}

namespace {

// `command` when it lies in `from`, moved to the same place in `to`; any other command stays as it is.
const EventCommand* SamePlace(const EventCommand* command, const std::vector<EventCommand>& from,
                              const std::vector<EventCommand>& to) {
  const std::less<const EventCommand*> before;
  if (!command || from.empty() || before(command, from.data()) || !before(command, from.data() + from.size())) {
    return command;
  }
  const size_t i = size_t(command - from.data());
  return i < to.size() ? to.data() + i : nullptr;
}

}  // namespace

Zere_Interpreter::Zere_Interpreter(const Zere_Interpreter& other) { *this = other; }

Zere_Interpreter& Zere_Interpreter::operator=(const Zere_Interpreter& other) {
  if (this == &other) return *this;
  CancelTextInput();
  const int32_t running = updating;
  isMain = other.isMain, depth = other.depth, line = other.line;
  waitingForWindow = other.waitingForWindow, waitingForRoutes = other.waitingForRoutes;
  waitingForKey = other.waitingForKey, startMapId = other.startMapId, eventId = other.eventId;
  commonEventId = other.commonEventId, waitFrames = other.waitFrames, children = other.children;
  branchSlots = other.branchSlots;
  // A program held in the interpreter's own copy is the copy's own too.
  commands = other.commands == &other.ownCommands ? &ownCommands : other.commands;
  ownCommands = other.ownCommands, autoStartEvents = other.autoStartEvents;
  loopIds = other.loopIds, loopCounters = other.loopCounters, lineReady = other.lineReady;
  lastKeyCode = other.lastKeyCode, lastPadCode = other.lastPadCode;
  // An open text input stays with the interpreter that opened it: a copy (a snapshot) never closes it.
  textInputHandle = 0, textInputTarget = other.textInputTarget;
  textInputLength = other.textInputLength, textInputBase = other.textInputBase;
  textInputNoCancel = other.textInputNoCancel, keyInputCode = other.keyInputCode;
  downloadWait = other.downloadWait, waitCharacterId = other.waitCharacterId, isParallel = other.isParallel;
  currentCommand = SamePlace(other.currentCommand, other.ownCommands, ownCommands);
  returnTarget = other.returnTarget, returnSource = other.returnSource;
  waitingForScroll = other.waitingForScroll;
  updating = running;
  // The windows and the location text answer an interpreter, not a copy of one: what waited here waits no
  // more, and an interpreter renewed by a load or a title restart is no longer the one that ran.
  if (gSceneController.messageInterpreter == this) gSceneController.messageInterpreter = nullptr;
  if (gSceneController.choiceInterpreter == this) gSceneController.choiceInterpreter = nullptr;
  if (gCurrentInterpreter == this) gCurrentInterpreter = nullptr;
  ForgetOutermost(this);
  return *this;
}

Zere_Interpreter::Zere_Interpreter(Zere_Interpreter&& other) noexcept { *this = std::move(other); }

// Moves every field like the copy (a program in the own copy moves along with it), lists taken over.
Zere_Interpreter& Zere_Interpreter::operator=(Zere_Interpreter&& other) noexcept {
  if (this == &other) return *this;
  const bool ownProgram = other.commands == &other.ownCommands;
  const bool current = gCurrentInterpreter == &other, outermost = gOutermostInterpreter == &other;
  std::vector<Zere_Interpreter> calls = std::move(other.children);
  std::vector<EventCommand> program = std::move(other.ownCommands);
  std::vector<CommonEvent> autoStarts = std::move(other.autoStartEvents);
  other.children.clear(), other.ownCommands.clear(), other.autoStartEvents.clear();
  *this = static_cast<const Zere_Interpreter&>(other);
  children = std::move(calls), ownCommands = std::move(program), autoStartEvents = std::move(autoStarts);
  if (ownProgram) commands = &ownCommands;
  textInputHandle = std::exchange(other.textInputHandle, 0);  // the open text input belongs to the new place
  // A window that waits for the moved interpreter answers it at its new place.
  if (gSceneController.messageInterpreter == &other) gSceneController.messageInterpreter = this;
  if (gSceneController.choiceInterpreter == &other) gSceneController.choiceInterpreter = this;
  if (current) gCurrentInterpreter = this;
  if (outermost) gOutermostInterpreter = this;
  return *this;
}

void Zere_Interpreter::Setup(bool main) {
  // The platform's input goes with the handle; the target keeps its text, and the set-up of the next frame
  // clears the open flag and the input's result.
  if (textInputHandle != 0) platform::DeleteTextInput(textInputHandle);
  textInputHandle = 0;
  depth = 0;
  isMain = main ? 1 : 0;
  if (main) {
    autoStartEvents.clear();
    for (const CommonEvent& event : gCommonEvents) {
      if (event.StartKind() == 1) autoStartEvents.push_back(event);
    }
  }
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

void Zere_Interpreter::Start(const std::vector<EventCommand>* program, int32_t event, int32_t commonEvent) {
  Clear();
  startMapId = gMap.mapId;
  commands = program;
  eventId = event;
  commonEventId = commonEvent;
  line = 0;
}

void Zere_Interpreter::EndEvent() {
  commands = nullptr;
  line = -1;
  loopIds.clear();
  loopCounters.clear();
  if (gSceneController.stateReplaced || !isMain || depth != 0 || eventId < 0) return;
  const int32_t index = gMap.FindEvent(eventId);
  if (index < 0) return;
  Zere_Event& event = gMap.events[size_t(index)];
  if (event.turnedTowardPlayer) {
    event.turnedTowardPlayer = 0;
    if (!event.directionFixed && event.savedDirection != 0) event.direction = event.savedDirection;
  }
  eventId = -1;
}

bool Zere_Interpreter::SkipToSameIndent() {
  const int32_t indent = currentCommand ? currentCommand->indent : 0;
  for (size_t i = size_t(line) + 1; commands && i < commands->size(); ++i) {
    if ((*commands)[i].indent == indent) {
      line = int32_t(i) - 1;
      return true;
    }
  }
  EndEvent();
  return false;
}

Zere_Character* Zere_Interpreter::CharacterById(int32_t n) {
  if (n < -7) return nullptr;
  if (n <= -3) {
    const size_t k = size_t(-n - 3);
    return k < gPlayer.followers.size() ? &gPlayer.followers[k] : nullptr;
  }
  if (n == -2) return &gPlayer;
  const int32_t id = n == -1 ? eventId : n;
  if (id < 0) return nullptr;
  const int32_t index = gMap.FindEvent(id);
  return index >= 0 ? &gMap.events[size_t(index)] : nullptr;
}
