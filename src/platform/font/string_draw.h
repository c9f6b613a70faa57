#pragma once
// String drawing with font handles into the current draw target, under the current blend mode, draw
// brightness, sampling mode and mask. Colours are 0xRRGGBB; the edge colour is used by edged fonts. Text is
// UTF-8; a line feed starts a new line one font size lower. The text colour times the draw brightness tints
// the glyphs. Each returns 1, or 0 for an invalid handle.

#include <cstdint>
#include <string_view>

namespace platform {

// The string's top-left at (x, y).
int DrawStringToHandle(int x, int y, std::string_view text, uint32_t color, int handle, uint32_t edgeColor = 0);
// The string's top-left at (x, y), scaled by zoomX, zoomY.
int DrawExtendStringToHandle(double x, double y, double zoomX, double zoomY, std::string_view text,
                             uint32_t color, int handle, uint32_t edgeColor = 0);
// The string's point (centerX, centerY) (in its own unscaled pixels) at (x, y); the string scaled by zoomX,
// zoomY and turned by angle (radians, clockwise on screen) about that point.
int DrawRotaStringToHandle(double x, double y, double zoomX, double zoomY, double centerX, double centerY,
                           double angle, uint32_t color, int handle, uint32_t edgeColor, std::string_view text);

// printf-style text drawn with the default font (with the handle's font for the ToHandle form).
int DrawFormatString(int x, int y, uint32_t color, const char* format, ...) __attribute__((format(printf, 4, 5)));
int DrawFormatStringToHandle(int x, int y, uint32_t color, int handle, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

}  // namespace platform
