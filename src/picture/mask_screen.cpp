#include "picture/mask_screen.h"

MaskScreen gMaskScreen;
