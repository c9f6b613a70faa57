#pragma once
// Image handles: pictures in video memory (or in the recording backend) addressed by int handles.
// Handles start at 1, are -1 on failure and are never reused within a run, so a stale handle fails.
// Pixels are straight (non-premultiplied) RGBA, rows top first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class PixelFormat {
  RGBA8,   // 4 bytes a pixel
  ALPHA8,  // 1 byte a pixel: white with that alpha (glyph masks)
};

// Decodes a PNG, JPEG, TIFF or BMP file (by content, not by name). -1 when missing or damaged; memory
// refused for it throws std::bad_alloc (as for the reloads below), which is no fault of the file.
int LoadImageFile(const std::string& path);
int LoadImageFromMemory(const void* data, size_t size);
// Creates an image from pixels in memory (rows of width x bytes-per-pixel, no padding).
int CreateImageFromPixels(const uint8_t* pixels, int width, int height,
                          PixelFormat format = PixelFormat::RGBA8);
// Replaces a width x height rectangle at (x, y) of the image (each movie frame, glyphs added to an atlas).
// Returns 1, or 0 when the rectangle is not inside the image.
int UpdateImagePixels(int image, int x, int y, int width, int height, const uint8_t* pixels,
                      PixelFormat format = PixelFormat::RGBA8);
// Decodes a file again into an existing handle; images derived from it stay valid and show the new pixels.
int ReloadImageFile(int image, const std::string& path);
int ReloadImageFromMemory(int image, const void* data, size_t size);

// A view of the rectangle (x, y, width, height) of `source` that shares its pixels.
int DeriveImage(int x, int y, int width, int height, int source);
// Derived cells over a grid, rows outer and columns inner. Returns 1, or 0 (and no cells) when the grid
// does not fit the image.
int SplitImageByCount(int image, int columns, int rows, std::vector<int>* cells);
int SplitImageBySize(int image, int cellWidth, int cellHeight, int columns, int rows, std::vector<int>* cells);

int GetImageSize(int image, int* width, int* height);
bool IsImage(int image);
int DeleteImage(int image);
// Deletes every image and screen (not soft images and not mask images).
void DeleteAllImages();
int ImageHandleCount();

// Reads an image's pixels (RGBA rows, top first). Returns 1 or 0.
int ReadImagePixels(int image, std::vector<uint8_t>* rgba, int* width, int* height);

}  // namespace platform
