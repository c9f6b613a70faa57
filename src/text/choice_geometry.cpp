/*
 * Works out the positions of a choice window's frame, cursor and text. Place fills windowX and
 * windowY from the content size, and the other methods build on them. From CHOICE_MARGIN_VERSION
 * on, margins set the offsets; below it, they come from the tile size.
 */
#include "text/choice_geometry.h"

#include <algorithm>

namespace {

// 3 for tile size 48, 2 for 40, 1 for 32, 0 otherwise.
int TileClass(int32_t tileSize) {
  switch (tileSize) {
    case 48: return 3;
    case 40: return 2;
    case 32: return 1;
    default: return 0;
  }
}

int64_t Flag(bool b) { return b ? 1 : 0; }

}  // namespace

void ChoiceGeometry::Place(int32_t xSetting, int32_t ySetting) {
  const int64_t scale = std::max(screenScale, 1);
  // The x setting names the window's centre, but an explicit y names its top; only the default y
  // is centred. Tile size 48 and width 200 give x = 480 - 100 = 380.
  windowX = (xSetting == -1 ? int64_t{tileSize} * 10 : int64_t{xSetting}) - contentWidth / 2;
  windowY = ySetting == -1 ? 170 / scale - contentHeight / 2 : int64_t{ySetting};
}

ChoiceRect ChoiceGeometry::Skin() const {
  if (dataVersion >= CHOICE_MARGIN_VERSION) {
    return {windowX - marginX, windowY, windowX + contentWidth + marginX, windowY + contentHeight + 2 * int64_t{marginY}};
  }
  const int c = TileClass(tileSize);
  const int64_t bottomExtra = dataVersion >= 228 ? 6 * Flag(c == 2) : 0;
  // The corrections add up as the class falls: class 3 extends the right edge by 16, class 0 by 16
  // - 3 - 10 - 11 = -8.
  return {windowX - Flag(c == 0), windowY,
          windowX + contentWidth + 16 - 3 * Flag(c < 3) - 10 * Flag(c < 2) - 11 * Flag(c == 0),
          windowY + contentHeight + 12 - 10 * Flag(c < 3) - 12 * Flag(c == 0) + bottomExtra};
}

ChoiceRect ChoiceGeometry::Cursor(int32_t rowTop, int32_t rowHeight) const {
  const int64_t scale = std::max(screenScale, 1);
  if (dataVersion >= CHOICE_MARGIN_VERSION) {
    const int64_t m = std::min(marginX, 4);
    const int64_t rowY = windowY + marginY + rowTop;
    return {windowX - m / scale, rowY - 3 / scale, windowX + contentWidth + m / scale, rowY + rowHeight + 3 / scale};
  }
  const int c = TileClass(tileSize);
  const int64_t q = int64_t{tileSize} * 4 / 10;
  // At tile size 48, q is 19, so the left edge is windowX - 13 + 9 + 19 = windowX + 15.
  return {windowX - 13 + int64_t{tileSize} * 2 / 10 + q + 5 * Flag(c < 3) + 5 * Flag(c == 0),
          windowY + rowTop + q + Flag(c == 0),
          windowX + contentWidth + 21 - q - 12 * Flag(c == 0) - 10 * Flag(c < 2) - 8 * Flag(c < 3),
          windowY + rowTop + rowHeight + 3 + q};
}

void ChoiceGeometry::TextOrigin(int64_t* x, int64_t* y) const {
  const int64_t scale = std::max(screenScale, 1);
  // Only y takes a margin, because Skin puts marginX outside windowX but starts the frame at
  // windowY itself.
  if (dataVersion >= CHOICE_MARGIN_VERSION) {
    *x = windowX * scale;
    *y = (windowY + marginY) * scale;
    return;
  }
  const int64_t q = int64_t{tileSize} * 4 / 10;
  *x = (windowX + q + 2) * scale;
  *y = (windowY + q + 2) * scale;
}
