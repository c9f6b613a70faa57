#pragma once
// Effects that change a shown picture over time: flashes, colour changes, offsets, shakes, zooms, pattern
// animation and the playback of movie pictures.

#include <cstdint>

#include "picture/zere_picture.h"

// Starts effect `kind` on the picture; frames of 2 or more are divided by gFrameStep first. Kinds 15 and 16
// belong to the range command; unknown kinds do nothing.
void ApplyPictureEffect(Zere_Picture& picture, int32_t kind, int32_t a1, int32_t a2, int32_t a3, int32_t frames);

// The channel of an effect colour for a command value: v / 2 + 100 (toward zero), clamped to 0..200.
int32_t EffectColorChannel(int32_t value);
// The kit movie volume for a movie volume percent at the BGM master volume percent.
int32_t MovieKitVolume(int32_t volume, int32_t masterVolume);
