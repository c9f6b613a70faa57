#pragma once
// The recording backend: the same drawing interface without a GPU. Every call is recorded with the draw
// state it ran under, so tests check what a subsystem draws. Images keep their pixels in memory, so loads,
// sizes, captures and saves work; draws change no pixels.

#include <string>
#include <vector>

namespace platform {

struct DrawState {
  int blendMode = 0;
  int blendParam = 255;
  int red = 255, green = 255, blue = 255;  // draw brightness
  int sampling = 0;
  bool useMask = false;
  int target = -2;  // BACK_BUFFER
};

struct RecordedCall {
  std::string name;           // the function's name, e.g. "DrawRotated"
  int image = -1;             // the image drawn or changed, -1 for none
  std::vector<double> args;   // the other arguments in order (bools as 0/1)
  DrawState state;
};

// Switches to the recording backend with a logical screen of the given size, dropping every handle.
void UseRecordingGraphics(int screenWidth = 640, int screenHeight = 480);
// Back to the OpenGL backend of the main window (the default), dropping every handle.
void UseGlGraphics();
bool RecordingGraphics();
const std::vector<RecordedCall>& RecordedGraphicsCalls();
void ClearRecordedGraphicsCalls();
// Whether the recording backend keeps the calls (on at every switch to it); off it is a backend that draws
// nothing, for measuring the drawing code without a driver.
void KeepRecordedGraphicsCalls(bool keep);

}  // namespace platform
