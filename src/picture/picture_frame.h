#pragma once
// This frame's geometry and colour of a picture, as drawing computes them from its timed state and effects
// (game pixels, tenths of a degree). Draw with flag 0 stops after these values are stored in the picture.

#include <array>
#include <cstdint>

#include "picture/zere_picture.h"

enum class PictureShape { kImage, kRotatedImage, kFourCorner, kWindowOrShape, kString };

struct PictureFrame {
  PictureShape shape = PictureShape::kImage;
  int32_t rem = 0, total = 1;  // frames left (0 or more) and total frames (1 or more)
  // Timed values with the zoom factor, pulse and offsets applied, target then start.
  double zoomX = 100, startZoomX = 100, zoomY = 100, startZoomY = 100;
  int32_t angle = 0, startAngle = 0, opacity = 0, startOpacity = 0;
  // This frame's values.
  double curZoomX = 100, curZoomY = 100;
  int32_t curAngle = 0, curOpacity = 0;
  std::array<int32_t, 3> tint{}, startTint{}, targetTint{}, effect{};
  double offsetX = 0, offsetY = 0;  // position effects
  double scaleCentreX = 0, scaleCentreY = 0, scalePercent = 100;
  // Geometry: the rectangle, the centre of a rotated image, the corners of a four-corner picture, the
  // origin of a string picture's text (top left, turned with it).
  double left = 0, right = 0, top = 0, bottom = 0;
  double centreX = 0, centreY = 0;
  std::array<double, 4> cornerX{}, cornerY{};
  double originX = 0, originY = 0;
  double rotateScale = 1;  // the one scale of a rotated image in games below data version 230
  int32_t cell = 0;        // 1-based cell of an image picture, 0 none
};

// Steps up to the checks: computes the frame, stores the drawn geometry in the picture and answers whether
// there is anything to draw.
bool ComputePictureFrame(Zere_Picture& p, PictureFrame& f);

// The colour percentages (100 neutral) of a packed colour word.
std::array<int32_t, 3> ColorPercents(int32_t word);
