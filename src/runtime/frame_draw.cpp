// The drawn part of a frame, in layer order: map screen, tone, pictures and windows, flash, transition,
// text-input boxes and the test-play overlay.

#include "interpreter/main_interpreter.h"
#include "map/zere_map.h"
#include "picture/picture_image_reload.h"
#include "picture/picture_list.h"
#include "platform/clock.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/screen.h"
#include "runtime/play_scene.h"
#include "runtime/string_input_box.h"
#include "runtime/window_info.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// The main interpreter's box comes first, so boxes of parallel map events and then of parallel
// common events are drawn over it where they overlap.
void DrawTextInputBoxes() {
  DrawStringInputBox(*gMainInterpreter);
  for (const Zere_Event& event : gMap.events) {
    if (event.parallel) DrawStringInputBox(*event.parallel);
  }
  for (const ParallelEventEntry& entry : gMap.parallelCommonEvents) {
    if (entry.interpreter) DrawStringInputBox(*entry.interpreter);
  }
}

void DrawMapLayers(PlayScene& scene) {
  gSystem.ApplyScreenTone(false, false, nullptr);
  // Any value but 1 shows the stored frozenMapScreen image in place of the live layers.
  if (gSystem.mapScreenLive == 1) {
    scene.DrawMapScreen();
  } else {
    platform::SetBlendMode(platform::BLEND_NONE, 255);
    platform::DrawImage(0, 0, gSceneController.frozenMapScreen, false);
  }
  gSystem.ApplyScreenTone(true, false, nullptr);
  // DrawMapScreen leaves the sampling mode of its last layers set, so the draw state is put back
  // before the filters and the snapshot.
  platform::SetDrawBrightness(255, 255, 255);
  platform::SetSamplingMode(gImageSmoothing);
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  gSystem.ApplyScreenFilters(1);
  // Taken before picture bands 0 and 1 are drawn, so the snapshot holds no picture of those bands
  // from this frame.
  if (gSystem.TakeScreenSnapshot(1) == 1) ReloadPictureImageFile("<MAP_SCREENSHOT>");
}

// Band 0 lies under the message and choice windows and band 1 over them. Flash and transition then
// cover both, and the input boxes come last to stay on top.
void DrawOverMap(PlayScene& scene) {
  DrawPictureBand(0);
  platform::SetDrawBrightness(255, 255, 255);
  scene.messageWindow.Draw();
  scene.choiceWindow.Draw();
  DrawPictureBand(1);
  platform::SetSamplingMode(platform::SAMPLING_NEAREST);
  gSystem.DrawFlash();
  gSceneController.DrawTransition();
  DrawTextInputBoxes();
}

}  // namespace

// Draws from the bottom up: band -2 lies between panorama and lower tiles, band -1 between lower
// tiles and characters. The sampling mode is set again between layers because pictures follow
// gImageSmoothing while tiles and characters follow mapSmoothing.
void PlayScene::DrawMapScreen() {
  const bool smooth = gSystem.mapSmoothing == 1;
  gSystem.ApplyScreenTone(false, false, nullptr);
  mapView.panorama.DrawPanorama();
  DrawPictureBand(-2);
  gSystem.ApplyScreenTone(false, false, nullptr);
  platform::SetSamplingMode(smooth ? platform::SAMPLING_ANISOTROPIC : platform::SAMPLING_NEAREST);
  gSceneController.tileDrawCache[0] = TILE_DRAW_UNSET;
  mapView.tilemap.Draw(TILES_LOWER, -1);
  platform::SetSamplingMode(gImageSmoothing);
  DrawPictureBand(-1);
  platform::SetSamplingMode(smooth ? platform::SAMPLING_BILINEAR : platform::SAMPLING_NEAREST);
  gSystem.ApplyScreenTone(false, false, nullptr);
  int brightness[3] = {255, 255, 255};
  gSystem.ApplyScreenTone(false, false, brightness);
  mapView.DrawCharacters(brightness);
  mapView.tilemap.Draw(TILES_UPPER, -1);
  mapView.fog.DrawFog();
}

void PlayScene::DrawFrame() {
  // RunPlayLoop flips only while this is set, after PacePass has waited; nothing drawn here
  // reaches the window before that.
  flipPending = true;
  const int64_t drawStart = platform::GetNowUs();
  gSystem.ApplyScreenFilters(0);
  platform::ClearDrawTarget();
  drawAccumulator = 0;
  platform::SetSamplingMode(platform::SAMPLING_NEAREST);
  // While the map is hidden the transition is drawn alone, without pictures, windows or input
  // boxes.
  if (gSceneController.mapHiddenForTransition) {
    gSceneController.DrawTransition();
  } else {
    DrawMapLayers(*this);
    DrawOverMap(*this);
  }
  UpdateWindowInfo();
  gSystem.ApplyScreenFilters(2);
  gSceneController.characterGraphicsDirty = 0;
  // Microseconds spent on drawing and both outer filter passes; the flip is not included.
  gSceneController.drawTime = platform::GetNowUs() - drawStart;
}
