// The commands that the dispatcher carries out itself: window requests, transitions, title return, map
// display, waits, event reservation, movement during events, the debug text and the withdrawn speech.

#include <algorithm>

#include "data/common_event.h"
#include "interpreter/event_location.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "messages/translate.h"
#include "platform/graphics/screen.h"
#include "state/debug_log_text.h"
#include "state/error_report.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

constexpr int32_t kRelativeCommonEvent = 600000;  // 600,100 names the running common event
constexpr int32_t kCommonEventByNumber = 500000;

}  // namespace

int32_t Zere_Interpreter::ArgValue(size_t n) { return GetValue(currentCommand->Arg(n)); }

bool Zere_Interpreter::CommandTransitionSetting() {
  const EventCommand& c = *currentCommand;
  gSystem.transitionImage = c.Arg(1);
  gSystem.transitionDuration = c.args.size() >= 4 ? ArgValue(3) : int32_t(uint32_t(c.Arg(2)) & 0xFFFF);
  gSystem.transitionHoldsPlay = uint8_t((c.Arg(2) >> 16) & 1);
  gSceneController.SetTransitionImage(gSystem.transitionImage, gSystem.transitionDuration,
                                      gSystem.transitionHoldsPlay != 0);
  return true;
}

// The screen is kept as it is now; 162 then starts the transition from it.
bool Zere_Interpreter::CommandPrepareTransition() {
  if (gSceneController.windowOpen || gSceneController.transitionRunning) return false;
  gSceneController.transitionPrepared = 1;
  gSceneController.CaptureScreen();
  return true;
}

bool Zere_Interpreter::CommandReturnToTitle() {
  gSceneController.sceneState = SCENE_TITLE;
  gTitleReturnCode = 2;
  EndEvent();
  return true;
}

// 177 freezes the map display on a copy of the whole screen, which the frame draws in place of the map;
// 178 lets it live again.
bool Zere_Interpreter::CommandMapDisplay(bool live) {
  gSystem.mapScreenLive = live ? 1 : 0;
  if (!live) platform::CaptureDrawTarget(0, 0, gScreenWidth, gScreenHeight, gSceneController.frozenMapScreen);
  return true;
}

// A variable argument is read twice: once for its sign, once for the length (a random ID draws twice).
bool Zere_Interpreter::CommandWait() {
  waitFrames = ArgValue(1) < 0 ? 0 : ArgValue(1);
  return true;
}

bool Zere_Interpreter::CommandReserveEvent() {
  const int32_t v = ArgValue(1);
  const int64_t count = int64_t(gCommonEvents.size());
  if (v >= kRelativeCommonEvent) {
    const int64_t index = int64_t{commonEventId} + v - (kRelativeCommonEvent + 100);
    gSceneController.reservedCommonEvent = int32_t(std::clamp<int64_t>(index, 0, std::max<int64_t>(count - 1, 0)));
  } else if (v >= kCommonEventByNumber) {
    if (v - kCommonEventByNumber < count) gSceneController.reservedCommonEvent = v - kCommonEventByNumber;
  } else {
    const int32_t index = gMap.FindEvent(v);
    if (index >= 0) {
      Zere_Event& event = gMap.events[size_t(index)];
      if (!event.commands.empty() && !event.IsBeingErased()) event.startRequest = 1;
    }
  }
  return true;
}

bool Zere_Interpreter::CommandMoveDuringEvents(bool on) {
  gSystem.moveDuringEvents = on ? 1 : 0;
  return true;
}

void Zere_Interpreter::ClearDebugText() {
  if (gDebugWindowOpen != 1) return;
  gDebugLog.clear();
  gDebugWindowRefresh = 1;
}

void Zere_Interpreter::CommandSpeechWithdrawn() {
  ShowRuntimeError(true,
                   TranslateText(u"【合成音声】＜エラー＞ TARV RPGエディターVer2.00より、合成音声機能は使用できなくなりました。"),
                   TranslateText(u"この処理は実行されません。"), FormatEventLocation());
}
