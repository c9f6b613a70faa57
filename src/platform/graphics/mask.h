#pragma once
// The mask screen: one screen-sized 8-bit map. While the use-mask flag is on, a pixel is drawn only where
// the mask is 0. Mask images are 1-bit maps loaded from image files: 1 where the pixel is bright
// (luminance 128 or more), 0 where it is dark.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

int CreateMaskScreen();  // the size of the logical screen; 1, or 0 without graphics
int DeleteMaskScreen();
bool MaskScreenExists();
int FillMaskScreen(int value);  // 0 or 1
// Mode 0: the mask image's bright pixels are transparent (its dark pixels write 0);
// mode 1: its dark pixels are transparent (its bright pixels write 1).
int DrawMaskImage(int x, int y, int maskImage, int mode);
// A mask image from an image file's bytes (the caller reads the file); -1 when they are no image. Memory
// refused for it throws std::bad_alloc.
int LoadMaskImage(const uint8_t* data, size_t size);
int GetMaskImageSize(int maskImage, int* width, int* height);
int DeleteMaskImage(int maskImage);
void DeleteAllMaskImages();
void SetUseMask(bool on);
bool GetUseMask();
// While the mask screen exists, a drawn thing's mask setting: 1 switches the use-mask flag on, 0 and -1
// switch it off; other values (and no mask screen) leave it.
void ApplyMaskSetting(int setting);
// The mask screen's values (0 or 1), rows top first.
const std::vector<uint8_t>* MaskScreenValues();

}  // namespace platform
