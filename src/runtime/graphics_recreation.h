#pragma once
// Brings back the images the runtime's objects hold after the graphics were lost: RestoreGraphics after the
// platform restored its device (every image into the handle it had), RecreateGraphics after a switch between
// full screen and window (old handles deleted, new ones made). Both run the same steps in the same order.

#include <functional>
#include <string>
#include <vector>

// One step; `mode` is 0 for a restore, 1 for a re-creation.
struct GraphicsStep {
  std::string name;
  std::function<void(int mode)> run;
};

// The steps in their order: "choice window images", "message cursor image", "image cache", "icon set",
// "picture images", "work screens", "transition rule image", "tile attributes". Tests replace a step's
// action with SetGraphicsStep.
std::vector<GraphicsStep>& GraphicsSteps();
// Replaces the action of the named step. False when no step has that name.
bool SetGraphicsStep(const std::string& name, std::function<void(int mode)> run);

void RestoreGraphics();
void RecreateGraphics();
