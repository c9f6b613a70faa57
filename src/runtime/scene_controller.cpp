/*
 * Holds the live scene controller and two run-wide values, rebuilds the controller's two
 * off-screen images to fit the screen scale, and decides when the cursor is confined.
 */
#include "runtime/scene_controller.h"

#include <algorithm>

#include "data/basic_data.h"
#include "platform/graphics/image.h"
#include "platform/graphics/screen.h"
#include "platform/input/mouse.h"
#include "runtime/startup_globals.h"
#include "runtime/zere_ini_settings.h"

SceneController gSceneController;
int32_t gCommandSteps = 0;
int32_t gTitleReturnCode = 0;

// Data version 202 gives 1, 203 gives 0.
SceneController::SceneController() : legacyTextLayout(gDataVersion <= 202 ? 1 : 0) {}

void SceneController::CreateWorkScreens() {
  platform::DeleteImage(transitionScreen);
  platform::DeleteImage(frozenMapScreen);
  transitionScreen = frozenMapScreen = 0;
  reservedCommonEvent = -1;
  const int scale = std::max(1, gScreenScale);
  // Rounds down to a multiple of the scale: 645 at scale 2 gives 644.
  const int width = scale * (gScreenWidth / scale), height = scale * (gScreenHeight / scale);
  transitionScreen = platform::MakeScreen(width, height, false);
  frozenMapScreen = platform::MakeScreen(width, height, false);
}

void SceneController::ConfineMouse(int mode) {
  if (mode != -1) mouseConfineMode = std::clamp(mode, 0, 1);
  platform::ConfineCursor(gWindowMode != 0 && mouseConfineMode != 0 && mouseConfineAvailable != 0);
}
