#pragma once
// Sets the screen, tile, frame-skip and data-version globals for one test and puts them (and a fresh
// gSystem and gSceneController) back afterwards.

#include <cstdint>

#include "data/basic_data.h"
#include "runtime/scene_controller.h"
#include "runtime/startup_globals.h"
#include "runtime/zere_ini_settings.h"
#include "runtime/zere_system.h"

namespace test {

struct ScreenSettings {
  int32_t width = 640, height = 480, scale = 1, tileSize = 32, frameSkip = 0, dataVersion = 10000,
          frameStep = 1;
};

class ScopedScreenSettings {
 public:
  explicit ScopedScreenSettings(const ScreenSettings& s) {
    Apply(s);
    gSystem = Zere_System();
    gSceneController = SceneController();
  }
  ~ScopedScreenSettings() {
    Apply(saved_);
    gSystem = Zere_System();
    gSceneController = SceneController();
  }
  ScopedScreenSettings(const ScopedScreenSettings&) = delete;
  ScopedScreenSettings& operator=(const ScopedScreenSettings&) = delete;

 private:
  static void Apply(const ScreenSettings& s) {
    gScreenWidth = s.width;
    gScreenHeight = s.height;
    gScreenScale = s.scale;
    gTileSize = s.tileSize;
    gFrameSkipSetting = s.frameSkip;
    gDataVersion = s.dataVersion;
    gFrameStep = s.frameStep;
  }
  ScreenSettings saved_{gScreenWidth, gScreenHeight, gScreenScale, gTileSize,
                        gFrameSkipSetting, gDataVersion, gFrameStep};
};

}  // namespace test
