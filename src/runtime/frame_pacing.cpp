#include <algorithm>

#include "platform/clock.h"
#include "platform/display/display.h"
#include "platform/input/pad.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "runtime/function_keys.h"
#include "runtime/play_scene.h"
#include "runtime/replay_record.h"
#include "runtime/run_zere.h"
#include "sound/midi_library.h"
#include "sound/sound_manager.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

int32_t NowMs() { return int32_t(platform::GetNowMs()); }

// Milliseconds from `start` to `now` on the 32-bit clock, also across its wrap.
int32_t MsBetween(int32_t start, int32_t now) { return int32_t(uint32_t(now) - uint32_t(start)); }
int32_t MsSince(int32_t start) { return MsBetween(start, NowMs()); }

// The message pump; without a window (tests) there is nothing to pump and nothing closes.
bool PumpMessages() { return !platform::PlatformIsRunning() || platform::ProcessMessages(); }

// A game that does not run in the background waits, its window's messages pumped, until the window is
// active again. False when the window is closing.
bool WaitWhileInactive() {
  while (gRunInactiveSetting == 0 && !platform::IsWindowActive()) {
    if (!platform::WaitMs(16)) return false;
  }
  return true;
}

}  // namespace

int32_t PacedFrameMs(int32_t frames) { return int32_t(gFrameStep * 16.6 * frames + 0.5); }

void PlayScene::StartPacing() {
  drawAccumulator = 0;
  frameStartMs = NowMs();
  RebuildSprites();
  normalFrameTimeMs = frameTimeMs = PacedFrameMs(1);
  passDurationsMs.fill(normalFrameTimeMs);
  threeFrameTimeMs = PacedFrameMs(3);
  lateness = 0;
  lateCount = 0;
}

void PlayScene::PushPassDuration() {
  passDurationsMs[2] = passDurationsMs[1];
  passDurationsMs[1] = passDurationsMs[0];
  passDurationsMs[0] = MsSince(frameStartMs);
}

void PlayScene::PaceFast() {
  PushPassDuration();
  platform::WaitMs(std::max(0, 16 - passDurationsMs[0]));
  // The rest of the pass is spun on the microsecond clock, finer than the wait; a closing window ends the
  // spin early.
  while (platform::GetNowUs() - frameStartUs <= FAST_PACING_SPIN_US) {
    if (!PumpMessages()) break;
  }
  lateness = 0;
  drawThisFrame = DrawAllowed();
}

void PlayScene::PaceSlow() {
  const int32_t late = MsSince(frameStartMs) - frameTimeMs;
  lateness = flipPending ? lateness + std::max(0, late) : late;
  PushPassDuration();
  if (lateness > 0) {
    // A late pass is not drawn, but of two late passes in a row the second is.
    if (++lateCount >= 2) {
      drawThisFrame = DrawAllowed();
      lateCount = 0;
      lateness = 0;
    }
    return;
  }
  if (flipPending) {
    const int32_t wait =
        std::max(0, threeFrameTimeMs - passDurationsMs[0] - passDurationsMs[1] - passDurationsMs[2]);
    platform::WaitMs(wait);
    passDurationsMs[0] += wait;
  }
  lateCount = 0;
  drawThisFrame = DrawAllowed();
}

void PlayScene::PacePass() {
  drawThisFrame = false;
  drawAccumulator += gSystem.drawRatio;
  if (gSystem.framesPerSecond >= FAST_PACING_MIN_RATE) {
    PaceFast();
  } else {
    PaceSlow();
  }
  frameStartMs = NowMs();
  frameStartUs = platform::GetNowUs();
}

void PlayScene::LeavePlayLoop() {
  messageWindow.Close();
  choiceWindow.Close();
  CreateMidiPlayer();
  StopMidiPlayback();
  gSoundManager.StopSe(0);
  gSoundManager.ReleaseUnused(1);
}

void PlayScene::RunPlayLoop() {
  StartPacing();
  PumpMessages();
  gInput.povUsable = 1;
  PumpMessages();
  platform::PadState pad;
  if (platform::GetPadState(&pad) && pad.pov[0] != platform::PAD_POV_CENTRED) gInput.povUsable = 0;
  for (;;) {
    if (!PumpMessages() || !WaitWhileInactive()) return;
    PacePass();
    if (flipPending) platform::FlipScreen();
    InputState::Update();
    if (gReplayMode && gReplayEndRequest) {
      gReplayMode = gReplayEndRequest = 0;
      gSceneController.sceneState = SCENE_TITLE;
      messageWindow.Close();
      choiceWindow.Close();
      return;
    }
    auto& history = gSceneController.frameTimeHistory;
    std::copy_backward(history.begin(), history.end() - 1, history.end());
    history[0] = gSceneController.frameTime;
    gSceneController.frameTime = platform::GetNowUs();
    UpdateFrame();
    if (gSceneController.sceneState == SCENE_QUIT) return;
    HandleFunctionKeys();
    CountFrameRate(true);
    if (!RunPassHook()) gSceneController.sceneState = SCENE_QUIT;
    if (gSceneController.sceneState != SCENE_PLAY) return LeavePlayLoop();
    frameTimeMs = normalFrameTimeMs;
    if (gReplayMode && gInput.deviceHeld[ACTION_CONFIRM]) frameTimeMs = gInput.deviceHeld[ACTION_SUB] ? 1 : 5;
    if (gReplayMode && gInput.deviceHeld[ACTION_CANCEL]) gReplayEndRequest = 1;
  }
}

int32_t CountFrameRate(bool countPass) {
  static int32_t passCount = 0;
  static int32_t halfSecondCounts[2] = {0, 0};
  static int halfIndex = 0;
  static int32_t halfStartMs = NowMs();
  static int32_t secondStartMs = halfStartMs;
  const int32_t now = NowMs();
  if (countPass) {
    ++passCount;
    if (MsBetween(halfStartMs, now) >= 500) {
      halfSecondCounts[halfIndex] = passCount;
      halfIndex = 1 - halfIndex;
      passCount = 0;
      halfStartMs = now;
    }
  }
  if (MsBetween(secondStartMs, now) >= 1000) {
    const int32_t seconds = MsBetween(secondStartMs, now) / 1000;
    // A saved play time may be near the top of the range: it stops there.
    gSystem.playSeconds = int32_t(std::min<int64_t>(INT32_MAX, int64_t{gSystem.playSeconds} + seconds));
    secondStartMs = int32_t(uint32_t(secondStartMs) + uint32_t(seconds) * 1000u);
  }
  gSceneController.playSecondStartMs = secondStartMs;
  gSystem.playMsIntoSecond = MsBetween(secondStartMs, now);
  gSystem.framesPerSecond = halfSecondCounts[0] + halfSecondCounts[1];
  return gSystem.framesPerSecond;
}
