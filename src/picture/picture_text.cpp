#include "picture/picture_text.h"

std::string GetPictureText(int32_t) { return "<<NotFound>>"; }
