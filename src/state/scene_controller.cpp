/*
 * Defines the live scene record and the step counter, and ends the game through both.
 */
#include "state/scene_controller.h"

#include "state/data_version.h"

SceneController gSceneController;
int32_t gCommandSteps = 0;
int32_t gTitleReturnCode = 0;

void EndTheGame() {
  gCommandSteps = COMMAND_STEP_LIMIT;
  gSceneController.sceneState = SCENE_QUIT;
}

// Read once, at construction: version 202 gives 1, 203 gives 0.
SceneController::SceneController() : legacyTextLayout(gDataVersion <= 202 ? 1 : 0) {}
