#pragma once
// Draw state: blend mode with its parameter, draw brightness and sampling mode. Every draw uses them.

namespace platform {

constexpr int BLEND_NONE = 0;
constexpr int BLEND_ALPHA = 1;
constexpr int BLEND_ADD = 2;
constexpr int BLEND_SUBTRACT = 3;
constexpr int BLEND_INVERT = 10;        // inverted source colour
constexpr int BLEND_MULTIPLY = 11;      // multiply with alpha

constexpr int SAMPLING_NEAREST = 0;
constexpr int SAMPLING_BILINEAR = 1;
constexpr int SAMPLING_ANISOTROPIC = 2;  // drawn as bilinear

// Returns 1, or 0 (state unchanged) for an unknown mode; the parameter is clamped to 0..255.
int SetBlendMode(int mode, int param);
void GetBlendMode(int* mode, int* param);
// Each channel 0..255 (clamped) multiplies the source colour before blending.
void SetDrawBrightness(int red, int green, int blue);
void GetDrawBrightness(int* red, int* green, int* blue);
int SetSamplingMode(int mode);
int GetSamplingMode();

}  // namespace platform
