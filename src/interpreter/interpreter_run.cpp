// One interpreter's run for a frame: its child, its text input, its waits, the start of the next event and
// the commands, up to the frame's step limit.

#include <algorithm>
#include <vector>

#include "data/basic_data.h"
#include "data/database.h"
#include "data/page_conditions.h"
#include "interpreter/call_chain.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/event_location.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/clock.h"
#include "platform/never_destroyed.h"
#include "platform/input/text_input.h"
#include "platform/quit_signal.h"
#include "state/frame_limits.h"
#include "state/error_report.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "variables/zere_variables.h"

namespace {

constexpr int32_t kStepLimitWait = 3;
constexpr int32_t kDataVersionEscapeAlwaysCancels = 202;

// Updates in progress, and the outermost one (the one the frame called), for the location text's chain.
int gUpdateNesting = 0;
Zere_Interpreter* gUpdateOutermost = nullptr;
// Interpreters let go of while their update ran, destroyed when it returns. Never destroyed itself, so
// that an owner going away at exit may still hand one over.
platform::NeverDestroyed<std::vector<Zere_Interpreter*>> gReleasedList;
std::vector<Zere_Interpreter*>& gReleased = gReleasedList.Get();

void Publish(const Zere_Interpreter& in) {
  gCurrentMapEventId = in.eventId;
  gCurrentCommonEventId = in.commonEventId;
  gCurrentLine = in.line;
}

bool AnyForcedRoute() {
  if (gPlayer.forcedRoute) return true;
  for (const Zere_Character& c : gPlayer.followers) {
    if (c.forcedRoute) return true;
  }
  for (const Zere_Event& e : gMap.events) {
    if (e.forcedRoute) return true;
  }
  return false;
}

// A typed backslash is stored as the compiled literal backslash; bytes 0x01 cannot be typed into a text.
std::string TypedText(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\x01') continue;
    out += c == '\\' ? std::string("\x01\x02\x01") : std::string(1, c);
  }
  return out;
}

// Keeps the update count and the outermost interpreter while an update runs. A load run by the
// interpreter replaces the whole game: an interpreter renewed in place keeps its count and is counted
// down here, one destroyed meanwhile is not touched, and one that its owner let go of is destroyed here.
// The scopes of the updates in progress form a chain from the innermost one outward.
class UpdateScope {
 public:
  explicit UpdateScope(Zere_Interpreter& in) : in_(&in), outer_(innermost_) {
    if (gUpdateNesting++ == 0) gUpdateOutermost = &in;
    ++in.updating;
    innermost_ = this;
  }
  ~UpdateScope() {
    --gUpdateNesting;
    innermost_ = outer_;
    if (!in_ || --in_->updating > 0 || !in_->released) return;
    gReleased.erase(std::find(gReleased.begin(), gReleased.end(), in_));
    delete in_;
  }
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;

  // The updates of a destroyed interpreter leave it alone.
  static void Forget(const Zere_Interpreter* in) {
    for (UpdateScope* scope = innermost_; scope; scope = scope->outer_) {
      if (scope->in_ == in) scope->in_ = nullptr;
    }
  }

 private:
  static inline UpdateScope* innermost_ = nullptr;
  Zere_Interpreter* in_;
  UpdateScope* outer_;
};

}  // namespace

int UpdatesInProgress() { return gUpdateNesting; }

void ReleaseInterpreter(Zere_Interpreter* in) {
  if (!in) return;
  if (in->updating == 0) {
    delete in;
    return;
  }
  in->released = 1;
  gReleased.push_back(in);
}

void ForgetUpdating(const Zere_Interpreter* in) { UpdateScope::Forget(in); }

void ForgetOutermost(const Zere_Interpreter* in) {
  if (gUpdateOutermost == in) gUpdateOutermost = nullptr;
  if (gOutermostInterpreter == in) gOutermostInterpreter = nullptr;
}

void Zere_Interpreter::CheckStepLimit() {
  const bool ends = FrameRunEnds();
  ++gCommandSteps;
  if (!ends) return;
  // A game that is ending sets the count to the limit to stop every interpreter: that is no endless loop;
  // neither is a run that Ctrl+C or SIGTERM ends.
  if (gSceneController.sceneState == SCENE_QUIT || platform::QuitSignal()) {
    EndTheGame();
    return;
  }
  const int64_t ms = (platform::GetNowUs() - gSceneController.frameTime) / 1000;
  std::string timing;
  if (ms >= 17 * int64_t{gFrameStep}) {
    timing = FormatText(
        TranslateText(
            u"1フレームの処理時間が %d msになっています、1フレームの処理はなるべく%dms以下にしてください"),
        int(ms), 16 * gFrameStep);
  }
  // The step limit has its own first line; below it, the frame ran for longer than the guard of its time.
  const std::string first =
      gCommandSteps > COMMAND_STEP_LIMIT
          ? TranslateText(u"1フレームあたりの処理が500万回を越えました！ 無限ループに入った疑いがあります")
          : FormatText(TranslateText(u"1フレームの処理が%d秒続いています！ 無限ループに入った疑いがあります"),
                       int(platform::FrameTimeSpentMs() / 1000));
  ShowRuntimeError(true, first, timing, FormatEventLocation());
  waitFrames = kStepLimitWait;
  StartFrameCounts();
}

// False: this frame's run ends here.
bool Zere_Interpreter::RunChild() {
  children.front().Update();
  if (gEventsHalted || gSceneController.sceneState <= SCENE_TITLE) return false;
  if (children.front().IsIdle()) {
    if (returnTarget != 0) {
      if (returnSource % 100 >= 5 && returnSource % 100 <= 9) {
        SetString(returnTarget, GetString(returnSource));
      } else {
        SetValue(returnTarget, GetValue(returnSource));
      }
    }
    returnTarget = returnSource = 0;
    children.erase(children.begin());
  }
  return children.empty();
}

// False while the input runs.
bool Zere_Interpreter::FinishTextInput() {
  const bool escape = gInput.escapePressed != 0;
  const bool decided =
      (escape && (textInputNoCancel == 0 || gDataVersion <= kDataVersionEscapeAlwaysCancels)) ||
      gInput.virtualEnter != 0;
  int status = platform::TEXT_INPUT_RUNNING;
  if (!decided) {
    status = platform::GetTextInputStatus(textInputHandle);
    if (status == platform::TEXT_INPUT_RUNNING) return false;
  }
  gSceneController.textInputOpen = 0;
  const int32_t handle = textInputHandle;
  textInputHandle = 0;
  if (escape || status == platform::TEXT_INPUT_CANCELLED) {
    platform::DeleteTextInput(handle);
    gSystem.textInputState = -1;
    textInputNoCancel = 0;
  } else {
    gSystem.textInputState = 0;
    const std::string typed = platform::GetTextInputText(handle);
    platform::DeleteTextInput(handle);
    textInputBase += TypedText(typed);
  }
  SetString(textInputTarget, textInputBase);
  return true;
}

// The waits that commands started; true while one holds.
bool Zere_Interpreter::Waiting() {
  if (waitCharacterId != kNoWaitCharacter) {
    const Zere_Character* c = currentCommand ? GetCharacter(currentCommand->Arg(1)) : nullptr;
    if (c && c->forcedRoute) return true;
    waitCharacterId = kNoWaitCharacter;
  }
  if (waitingForRoutes) {
    if (AnyForcedRoute()) return true;
    waitingForRoutes = 0;
  }
  if (waitingForScroll) {
    if (gMap.scrollRestX > 0 || gMap.scrollRestY > 0) return true;
    waitingForScroll = 0;
  }
  if (waitingForKey) {
    PollKeyInput();
    return true;
  }
  if (waitFrames > 0) {
    waitFrames -= gFrameStep;
    return true;
  }
  return false;
}

void Zere_Interpreter::Update() {
  if (gEventsHalted) return;
  UpdateScope scope(*this);
  const SceneController& scene = gSceneController;
  Publish(*this);
  for (;;) {
    if (released) return;
    CheckStepLimit();
    if (!children.empty() && !RunChild()) return;
    if (released) return;
    if (textInputHandle != 0 && !FinishTextInput()) return;
    if (downloadWait != 0 || waitingForWindow) return;
    if (!lineReady) {
      ++line;
      lineReady = 1;
      return;
    }
    if (scene.transitionRunning && (scene.transitionHoldsPlay || scene.mapHiddenForTransition)) return;
    if (Waiting()) return;
    if ((scene.transferRequested && scene.transferMapId != gMap.mapId) || scene.sceneState == SCENE_TITLE)
      return;
    if (!commands) {
      if (isMain && depth == 0) StartNextEvent();
      if (!commands) return;
    }
    Publish(*this);
    gMap.eventRefreshRequest = 1;
    gCurrentInterpreter = this;
    gOutermostInterpreter = gUpdateOutermost;
    if (!ExecuteCommands() || scene.sceneState <= SCENE_TITLE) return;
    // A load replaced the game and may have destroyed this interpreter (a called event's): nothing of it is
    // read any more. The range error's report would be silent now anyway.
    if (scene.stateReplaced) {
      gDatabaseRangeError = 0;
      return;
    }
    if (gDatabaseRangeError >= 1) {
      ShowRuntimeError(
          true,
          FormatText(TranslateText(u"Ev%d Common%d Line%d DBの存在しない部分を読みに行こうとしました"),
                     eventId, commonEventId, line),
          "", "");
      gDatabaseRangeError = 0;
    }
    if (gEventsHalted) return;
    ++line;
  }
}

void Zere_Interpreter::StartNextEvent() {
  if (gMap.eventRefreshRequest) gMap.RefreshEvents();
  SceneController& scene = gSceneController;
  if (scene.reservedCommonEvent >= 0) {
    const size_t index = size_t(scene.reservedCommonEvent);
    scene.reservedCommonEvent = -1;
    if (index < gCommonEvents.size()) {
      ownCommands = gCommonEvents[index].commands;
      Start(&ownCommands, eventId, int32_t(index));
      return;
    }
  }
  for (Zere_Event& event : gMap.events) {
    if (!event.startRequest || event.IsBeingErased()) continue;
    if (event.startKind != 1) {
      event.startRequest = 0;
      if (!event.turnedTowardPlayer) {
        event.savedDirection = event.direction;
        event.TurnTowardPlayer();
        event.turnedTowardPlayer = 1;
      }
    }
    ownCommands = event.commands;
    Start(&ownCommands, event.id, -1);
    return;
  }
  for (const CommonEvent& event : autoStartEvents) {
    int32_t variable = event.conditionVariable;
    if (variable >= 1600000 && variable < 1700000) variable = 15000000 + event.id * 100 + variable % 100;
    if (!CompareByOperator(event.Operator(), gVariables.GetValue(variable), event.conditionValue)) continue;
    ownCommands = event.commands;
    Start(&ownCommands, -1, event.id);
    return;
  }
}
