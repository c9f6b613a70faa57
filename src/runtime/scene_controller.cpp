#include "runtime/scene_controller.h"

#include "data/basic_data.h"

SceneController gSceneController;

SceneController::SceneController() : legacyTextLayout(gDataVersion <= 202 ? 1 : 0) {}
