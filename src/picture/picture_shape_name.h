#pragma once
// The shape names of window pictures: "<SQUARE>", "<LINE>", "<CIRCLE>", "<TRI-" with a direction,
// "<GRADX-" and "<GRADY-" with six digits; "FRAME" anywhere draws a box, oval or triangle as an outline.

#include <string>

#include "picture/zere_picture.h"

// Sets the shape kind, parameter and fill of a shape name; false (with the report) for a name that is no
// shape, which is then not shown.
bool TakeShapeName(Zere_Picture& p, const std::string& name);
