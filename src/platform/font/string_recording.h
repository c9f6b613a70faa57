#pragma once
// With the recording graphics backend on, every string draw is also recorded whole (text, place, colours),
// so tests check what a subsystem writes without reading glyph quads.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct RecordedString {
  std::string function;  // "DrawStringToHandle", "DrawExtendStringToHandle" or "DrawRotaStringToHandle"
  std::string text;
  int handle = -1;
  double x = 0, y = 0, zoomX = 1, zoomY = 1, centerX = 0, centerY = 0, angle = 0;
  uint32_t color = 0, edgeColor = 0;
  int blendMode = 0, blendParam = 0;
  int red = 255, green = 255, blue = 255;  // draw brightness
};

const std::vector<RecordedString>& RecordedStringDraws();
void ClearRecordedStringDraws();

// Adds a record when the recording backend is on (used by the string draws).
void RecordStringDraw(RecordedString record);

}  // namespace platform
