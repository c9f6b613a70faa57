#pragma once
// Sets the screen, tile, frame-skip and data-version globals for one test on a fresh game; the game state is
// reset again afterwards.

#include <cstdint>

#include "state/data_version.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"

namespace test {

struct ScreenSettings {
  int32_t width = 640, height = 480, scale = 1, tileSize = 32, frameSkip = 0, dataVersion = 10000,
          frameStep = 1;
};

// A fresh game (FreshGame) with these screen settings applied and gSystem and gSceneController made for them.
class ScopedScreenSettings {
 public:
  explicit ScopedScreenSettings(const ScreenSettings& s) {
    gScreenWidth = s.width;
    gScreenHeight = s.height;
    gScreenScale = s.scale;
    gTileSize = s.tileSize;
    gFrameSkipSetting = s.frameSkip;
    gDataVersion = s.dataVersion;
    gFrameStep = s.frameStep;
    gSystem = Zere_System();
    gSceneController = SceneController();
  }
  ScopedScreenSettings(const ScopedScreenSettings&) = delete;
  ScopedScreenSettings& operator=(const ScopedScreenSettings&) = delete;

 private:
  FreshGame game_;  // reset before the settings apply and again at the end
};

}  // namespace test
