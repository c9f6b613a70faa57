#pragma once
// Draws into the current draw target with the current blend mode, brightness, sampling mode and mask.
// Each returns 1, or 0 for a bad handle. `transparent` false ignores the image's alpha channel.
// Angles are radians, clockwise on screen.

#include <cstdint>

namespace platform {

uint32_t MakeColor(int red, int green, int blue);  // 0xRRGGBB

int DrawImage(int x, int y, int image, bool transparent);
int DrawImageF(float x, float y, int image, bool transparent);
// The rectangle (srcX, srcY, width, height) of the image at (x, y).
int DrawImageRect(int x, int y, int srcX, int srcY, int width, int height, int image, bool transparent);
int DrawStretched(int x1, int y1, int x2, int y2, int image, bool transparent);
int DrawStretchedF(float x1, float y1, float x2, float y2, int image, bool transparent);
// The image's centre at (cx, cy), scaled and turned about it.
int DrawRotated(float cx, float cy, double scale, double angle, int image, bool transparent);
// The image's point (centreX, centreY) at (x, y), scaled by scaleX, scaleY and turned about that point.
int DrawRotatedEx(float x, float y, float centreX, float centreY, double scaleX, double scaleY, double angle,
                  int image, bool transparent);
// Corners in the order top left, top right, bottom left, bottom right; drawn as two affine triangles that
// share the diagonal from the second to the third corner.
int DrawFourCorner(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int image,
                   bool transparent);
// Fills the rectangle with copies of the image at `scale`, shifted by the phase (in scaled pixels), the whole
// turned by `angle` about the rectangle's centre.
int DrawTiled(int left, int top, int right, int bottom, int image, float phaseX, float phaseY, double scale,
              double angle, bool transparent);

// Shapes in a colour (0xRRGGBB), with the draw brightness and blend mode. Boxes cover x1..x2-1, y1..y2-1.
int DrawBox(int x1, int y1, int x2, int y2, uint32_t color, bool filled);
int DrawLine(int x1, int y1, int x2, int y2, uint32_t color, int thickness = 1);
int DrawOval(int cx, int cy, int rx, int ry, uint32_t color, bool filled, int thickness = 1);
int DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, uint32_t color, bool filled);

}  // namespace platform
