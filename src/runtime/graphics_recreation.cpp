/*
 * Walks one ordered list of named steps, each reloading one group of images. The mode reaches
 * every step, but only the image cache and the picture images use it. The last step merely sets
 * tileAttributesDirty, and the next frame update rebuilds the attributes.
 */
#include "runtime/graphics_recreation.h"

#include "files/image_cache.h"
#include "picture/picture_image_reload.h"
#include "platform/never_destroyed.h"
#include "state/scene_controller.h"
#include "text/choice_window.h"
#include "text/icon_set.h"
#include "text/message_window.h"

namespace {

void RunGraphicsSteps(int mode) {
  for (const GraphicsStep& step : GraphicsSteps()) {
    if (step.run) step.run(mode);
  }
}

}  // namespace

// The process never changes its current folder, so no step sets it first.
std::vector<GraphicsStep>& GraphicsSteps() {
  // Built on the first call and shared by all callers, so an action replaced through
  // SetGraphicsStep stays replaced for later runs.
  static platform::NeverDestroyed<std::vector<GraphicsStep>> steps(std::vector<GraphicsStep>{
      {"choice window images",
       [](int) {
         if (gChoiceWindow) gChoiceWindow->LoadImages();
       }},
      {"message cursor image",
       [](int) {
         if (gMessageWindow) gMessageWindow->LoadCursorImage();
       }},
      {"image cache", [](int mode) { gImageCache.ReloadAll(mode); }},
      {"icon set", [](int) { LoadIconSet(); }},
      {"picture images", [](int mode) { ReloadPictureImages(mode); }},
      {"work screens", [](int) { gSceneController.CreateWorkScreens(); }},
      {"transition rule image", [](int) { gSceneController.SetTransitionImage(-2, 0, false); }},
      {"tile attributes", [](int) { gSceneController.tileAttributesDirty = 1; }},
  });
  return steps.Get();
}

// Changes the first step of that name and keeps its place in the order; an empty function turns
// the step off, since RunGraphicsSteps passes over it.
bool SetGraphicsStep(const std::string& name, std::function<void(int mode)> run) {
  for (GraphicsStep& step : GraphicsSteps()) {
    if (step.name != name) continue;
    step.run = std::move(run);
    return true;
  }
  return false;
}

void RestoreGraphics() { RunGraphicsSteps(0); }
void RecreateGraphics() { RunGraphicsSteps(1); }
