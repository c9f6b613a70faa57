/*
 * Replaces the two work screens with new ones fitted to the screen size and scale, and confines
 * the cursor when window mode, stored mode and availability are all nonzero.
 */
#include "state/scene_controller.h"

#include <algorithm>

#include "platform/graphics/image.h"
#include "platform/graphics/screen.h"
#include "platform/input/mouse.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"

void SceneController::CreateWorkScreens() {
  platform::DeleteImage(transitionScreen);
  platform::DeleteImage(frozenMapScreen);
  transitionScreen = frozenMapScreen = 0;
  reservedCommonEvent = -1;
  const int scale = std::max(1, gScreenScale);
  const int width = scale * (gScreenWidth / scale), height = scale * (gScreenHeight / scale);
  transitionScreen = platform::MakeScreen(width, height, false);
  frozenMapScreen = platform::MakeScreen(width, height, false);
}

// -1 keeps the stored mode and only applies it again, for instance after gWindowMode changed;
// other values are clamped, so 5 stores 1.
void SceneController::ConfineMouse(int mode) {
  if (mode != -1) mouseConfineMode = std::clamp(mode, 0, 1);
  platform::ConfineCursor(gWindowMode != 0 && mouseConfineMode != 0 && mouseConfineAvailable != 0);
}
