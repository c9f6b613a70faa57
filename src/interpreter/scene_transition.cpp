#include <algorithm>
#include <vector>

#include "data/database.h"
#include "files/game_file.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/filter.h"
#include "platform/graphics/image.h"
#include "platform/graphics/screen.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"

namespace {

constexpr int32_t kTransitionImageType = 11;
constexpr int32_t kCountdownFloor = -10;
constexpr int kRuleBorderRange = 64;

// A rule image from the game's data; -1 when it cannot be read.
int LoadRuleImage(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadGameNamedFile(path, bytes)) return -1;
  return platform::LoadImageFromMemory(bytes.data(), bytes.size());
}

}  // namespace

void SceneController::SetTransitionImage(int image, int duration, bool holdsPlay) {
  if (transitionRuleImage >= 1 && transitionRuleImage != runningTransitionImage) {
    platform::DeleteImage(transitionRuleImage);
  }
  transitionRuleImage = 0;
  if (image == -2) {
    if (!transitionImageFile.empty()) transitionRuleImage = LoadRuleImage(transitionImageFile);
    return;
  }
  if (image >= 0) {
    transitionImageFile = gDataPath + gSystemDatabase.ReadString(kTransitionImageType, image, 0);
    transitionRuleImage = LoadRuleImage(transitionImageFile);
    transitionIsFade = 0;
  } else {
    transitionImageFile.clear();
    transitionIsFade = 1;
  }
  transitionDuration = duration;
  transitionHoldsPlay = holdsPlay ? 1 : 0;
}

void SceneController::CaptureScreen() {
  platform::CaptureDrawTarget(0, 0, gScreenWidth, gScreenHeight, transitionScreen);
}

void SceneController::BeginRunningTransition() {
  transitionPrepared = 0;
  transitionRunning = 1;
  transitionCountdown = transitionDuration;
  if (runningTransitionImage != transitionRuleImage) platform::DeleteImage(runningTransitionImage);
  runningTransitionIsFade = transitionIsFade;
  runningTransitionImage = transitionRuleImage;
  runningTransitionDuration = transitionRemaining = transitionDuration;
}

// With a window open and nothing prepared, the transition starts from the picture captured earlier.
bool SceneController::StartTransition() {
  if (!transitionPrepared && !windowOpen) {
    if (transitionRunning) return false;
    CaptureScreen();
    transitionPrepared = 1;
  }
  if (transitionRunning) return false;
  BeginRunningTransition();
  return true;
}

bool SceneController::RequestTransfer(int32_t mapId, int32_t x, int32_t y, int kind) {
  if (transferRequested || transitionRunning) return false;
  transferRequested = 1;
  transferMapId = mapId;
  transferX = x;
  transferY = y;
  if (kind == 1 || kind == 2) StartTransferTransition(kind);
  return true;
}

// Kind 2 hides the map also with a window open, when no transition starts: the map then stays hidden
// until the next transition has run to its end.
void SceneController::StartTransferTransition(int kind) {
  if (kind == 2) mapHiddenForTransition = 1;
  if (windowOpen || transitionRunning) return;
  CaptureScreen();
  BeginRunningTransition();
}

// The step is taken in 64 bits: a duration from a save may lie at the bottom of the int range.
void SceneController::CountDownTransition() {
  const auto countDown = [](int32_t v) {
    return int32_t(std::max<int64_t>(int64_t(v) - gFrameStep, kCountdownFloor));
  };
  transitionCountdown = countDown(transitionCountdown);
  transitionRemaining = countDown(transitionCountdown);
}

void SceneController::DrawTransition() {
  if (!transitionRunning) return;
  platform::SetDrawBrightness(255, 255, 255);
  if (transitionRemaining >= 0 && runningTransitionDuration > 0) {
    const int k = int(int64_t(transitionRemaining) * 255 / runningTransitionDuration);
    // A rule image that failed to load falls back to the plain fade rather than cutting at once.
    if (runningTransitionIsFade || !platform::IsImage(runningTransitionImage)) {
      platform::SetBlendMode(platform::BLEND_ALPHA, k);
      platform::DrawImage(0, 0, transitionScreen, false);
    } else {
      platform::SetBlendMode(platform::BLEND_ALPHA, 255);
      platform::DrawImageWithRule(0, 0, transitionScreen, runningTransitionImage, 255 - k, kRuleBorderRange,
                                  false);
    }
    return;
  }
  if (mapHiddenForTransition) {
    // The fade-out without the map has ended: the same transition runs again as the map's fade-in.
    mapHiddenForTransition = 0;
    CaptureScreen();
    transitionPrepared = 0;
    transitionCountdown = transitionRemaining = runningTransitionDuration;
    return;
  }
  transitionRunning = 0;
  runningTransitionIsFade = -1;
  if (runningTransitionImage != transitionRuleImage) {
    platform::DeleteImage(runningTransitionImage);
    runningTransitionImage = -1;
  }
}
