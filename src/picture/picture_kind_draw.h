#pragma once
// One drawing pass of each kind of picture, with the blend and brightness that Draw has set.

#include "picture/picture_frame.h"
#include "picture/zere_picture.h"

void DrawImagePicture(const Zere_Picture& p, const PictureFrame& f);
void DrawWindowPicture(const Zere_Picture& p, const PictureFrame& f);
void DrawShapePicture(const Zere_Picture& p, const PictureFrame& f);
void DrawStringPicture(Zere_Picture& p, const PictureFrame& f);

// A game-pixel value on the screen: times the screen scale, truncated, clamped to int.
int ScreenPixel(double v);
