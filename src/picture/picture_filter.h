#pragma once
// Graph filters of pictures (effect kinds 21-24, 26 and 27). They work on a private work copy of the
// picture's image, so the image that the picture image cache shares stays untouched.

#include <cstdint>

#include "picture/zere_picture.h"

// Kinds 21-24 and 26: appends the filter entry {kind - 21, a1, a2, a3, a4} and applies it. Nothing for
// string, shape and movie pictures.
void AddPictureFilter(Zere_Picture& p, int32_t kind, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// Kind 27: back to the unfiltered image, the filter list emptied.
void ClearPictureFilters(Zere_Picture& p);
// Back to the unfiltered image and cells, the work copy's images deleted; the filter list stays.
void ReleaseFilterCopy(Zere_Picture& p);
// Back to the unfiltered image and cells without deleting the work copy (a copy of a picture does not own
// the original's work copy); the filter list stays.
void ForgetFilterCopy(Zere_Picture& p);
// The filter list applied again, in order, on a new work copy of the picture's current image (after a load,
// an image reload or a copy). Nothing without an image.
void ReapplyPictureFilters(Zere_Picture& p);
// The relative hue of a filter entry: ((hue mod 360) + 180) mod 360 - 180, remainders signed as in C.
int32_t RelativeFilterHue(int32_t hue);
// The Gauss filter's kernel width and strength for a command value.
void GaussFilterParameters(int32_t value, int32_t& pixelWidth, int32_t& strength);
