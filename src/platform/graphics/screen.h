#pragma once
// Screens (images that can be drawn into), the draw target, capture and soft (memory) images.

#include <string>
#include <vector>

namespace platform {

// The draw target value that names the game's back buffer (the logical screen, see window.h).
constexpr int BACK_BUFFER = -2;

// A drawable image; without alpha it stays opaque whatever is drawn into it.
int MakeScreen(int width, int height, bool withAlpha);
// Sets the draw target: a screen image (or a view of all of one) or BACK_BUFFER. Returns 1, or 0 for anything
// else (a view of a part of a screen included).
int SetDrawTarget(int target);
int GetDrawTarget();
// Clears the draw target: black, transparent on a screen with alpha.
void ClearDrawTarget();

// Copies the rectangle (x1, y1)-(x2, y2) of the draw target into `image` at its top left.
int CaptureDrawTarget(int x1, int y1, int x2, int y2, int image);

// Soft images: RGBA pixels in main memory, handles from the same counter as images.
int MakeSoftImage(int width, int height);
int DeleteSoftImage(int soft);
int GetSoftImageSize(int soft, int* width, int* height);
// Copies the draw target's rectangle (x1, y1)-(x2, y2) into the soft image at its top left.
int CaptureDrawTargetToSoftImage(int x1, int y1, int x2, int y2, int soft);
// A new image holding the soft image's pixels.
int CreateImageFromSoftImage(int soft);
const std::vector<uint8_t>* SoftImagePixels(int soft);  // nullptr for a bad handle

// Saves the rectangle (x1, y1)-(x2, y2) of an image (or of BACK_BUFFER) as PNG (zlib level 0..9) or as JPEG
// (quality 1..100). Written to a temporary file renamed over the target.
int SaveImagePng(const std::string& path, int image, int x1, int y1, int x2, int y2, int level = 6);
int SaveImageJpeg(const std::string& path, int image, int x1, int y1, int x2, int y2, int quality = 90);
// The same rectangle encoded into `out`, for a caller that writes the file itself. 1, or 0 on failure.
int EncodeImagePng(int image, int x1, int y1, int x2, int y2, int level, std::vector<uint8_t>* out);
int EncodeImageJpeg(int image, int x1, int y1, int x2, int y2, int quality, std::vector<uint8_t>* out);

}  // namespace platform
