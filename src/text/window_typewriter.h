#pragma once
// The typewriter step that the message and choice windows run once per frame on their text.

#include "text/text_object.h"

// The counter grows by gFrameStep x speed / 30 (at most 50,000,000) unless a key wait or a timed wait holds
// it; a running timed wait counts down by gFrameStep.
void AdvanceWindowTypewriter(TextObject& t);
// The whole text is revealed: its length is at most the truncated counter plus the code bytes read.
bool TextFullyShown(const TextObject& t);
