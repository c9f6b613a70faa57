#pragma once
// Whether a point lies over a picture as it was last drawn (the mouse-over property).

#include <cstdint>

#include "picture/zere_picture.h"

// `angleTenths` is the current angle with the angle offset; `dataVersion` picks the rotated test (230 on).
bool PointOverPicture(const Zere_Picture& p, double mx, double my, double angleTenths, int32_t dataVersion);
