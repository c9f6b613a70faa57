#pragma once
// One character of a font handle drawn on its own, for text that is laid out a character at a time. The
// glyph comes from the atlas and goes straight into the drawing layer's batch; nothing is laid out or
// measured again. Colours are 0xRRGGBB, multiplied by the draw brightness.

#include <cstdint>

namespace platform {

// Where the character goes: its top-left (the pen at the top of the line) at (x, y) when there is no angle;
// otherwise the point (centerX, centerY) of the character's own unscaled pixels lands at (x, y) and the
// character is scaled and turned (radians, clockwise) about it.
struct GlyphPlacement {
  double x = 0, y = 0;
  double zoomX = 1, zoomY = 1;
  double centerX = 0, centerY = 0;
  double angle = 0;
};

// Draws the character (its edge first in edgeColor when the handle is edged). Returns 1, or 0 for an invalid
// handle.
int DrawGlyphToHandle(const GlyphPlacement& place, char32_t character, uint32_t color, int handle,
                      uint32_t edgeColor);

}  // namespace platform
