#include "picture/mask_screen.h"

MaskScreen gMaskScreen;

void ClearMaskScreen() {}  // no mask images are loaded until the mask commands exist
