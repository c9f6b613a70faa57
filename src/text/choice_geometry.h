#pragma once
// Where the choice window stands and the rectangles of its skin and cursor, in game pixels (drawn times the
// screen scale). Game data before version 230 uses fixed offsets by tile size; later data uses the margins.

#include <cstdint>

constexpr int32_t CHOICE_MARGIN_VERSION = 230;

struct ChoiceRect {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
};

struct ChoiceGeometry {
  int64_t windowX = 0, windowY = 0;            // top left of the window
  int64_t contentWidth = 0, contentHeight = 0;  // the text area
  int32_t tileSize = 32, screenScale = 1, dataVersion = CHOICE_MARGIN_VERSION;
  int32_t marginX = 0, marginY = 0;  // data 230 and later

  // The window's top left from the X and Y settings (-1 automatic) and the content size.
  void Place(int32_t xSetting, int32_t ySetting);
  ChoiceRect Skin() const;
  // The cursor over a row with that top and height (the text object's line values).
  ChoiceRect Cursor(int32_t rowTop, int32_t rowHeight) const;
  // The text origin in screen pixels.
  void TextOrigin(int64_t* x, int64_t* y) const;
};
