/*
 * Builds the play screen's windows and sprites, publishes both windows through global pointers and
 * withdraws them at destruction.
 */
#include "runtime/play_scene.h"

#include "platform/graphics/mask.h"
#include "state/zere_system.h"

PlayScene::PlayScene() {
  gSystem.fogSetting = 0;
  RebuildSprites();
  messageWindow.LoadCursorImage();
  choiceWindow.LoadImages();
  drawAccumulator = gSystem.drawRatio;
  gChoiceWindow = &choiceWindow;
  gMessageWindow = &messageWindow;
}

PlayScene::~PlayScene() {
  choiceWindow.FreeImages();
  // Each pointer is cleared only while it still names this scene's window, so one set to another
  // window survives.
  if (gChoiceWindow == &choiceWindow) gChoiceWindow = nullptr;
  if (gMessageWindow == &messageWindow) gMessageWindow = nullptr;
}

void PlayScene::RebuildSprites() { mapView.Rebuild(); }

void PlayScene::Reset() {
  messageWindow.LoadCursorImage();
  choiceWindow.LoadImages();
  platform::CreateMaskScreen();
  platform::SetUseMask(false);
}
