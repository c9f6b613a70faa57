#pragma once
// Filters that change an image's pixels in place, and the rule-image blend draw of screen transitions.
// Each returns 1, or 0 for a bad handle or parameter.

namespace platform {

// hueMode 0: hue turns by `hue` degrees (-180..180); 1: every pixel gets the hue `hue` (0..360).
// saturation -255..: relative change (-255 grey); brightness -255..255 towards black or white.
int FilterHsb(int image, int hueMode, int hue, int saturation, int brightness);
// Gauss blur over a kernel of pixelWidth (8, 16 or 32) taps; strength 100 is a deviation of one pixel.
int FilterGauss(int image, int pixelWidth, int strength);
int FilterInvert(int image);
// Levels: inputs inMin..inMax map to outMin..outMax through gamma (100 = linear).
int FilterLevels(int image, int inMin, int inMax, int gamma, int outMin, int outMax);

// Draws the image at (x, y) through a rule image stretched over it: a pixel whose rule value (red channel)
// lies above the border shows, below it vanishes, with a soft edge `borderRange` (1..255) wide. border 0
// shows the whole image, 255 none of it.
int DrawImageWithRule(int x, int y, int image, int ruleImage, int border, int borderRange, bool transparent);

}  // namespace platform
