#pragma once
// Giving pictures their images: through the picture image cache, as private copies, and releasing the images
// of files that no picture shows any more.

#include <cstdint>
#include <string>
#include <vector>

#include "picture/zere_picture.h"

// The path a picture's file is read from: a "<<" name below the game folder, any other below the data
// folder.
std::string PictureFilePath(const std::string& name);
// Raises a split below 1 to 1; false, with the show's report, when sx x sy is 10,000 or more.
bool PictureSplitAllowed(const Zere_Picture& picture, int32_t& sx, int32_t& sy);
// Gives the picture the file's image divided into sx x sy cells, through the cache. A split below 1 counts as
// 1; sx x sy of 10,000 or more fails with the show's report. False when the file cannot be loaded.
bool LoadPictureImage(Zere_Picture& picture, int32_t sx, int32_t sy, const std::string& name);
// The same on new images that no cache entry records (the filters' work copy); no snapshots, no playing.
bool LoadPictureImageCopy(Zere_Picture& picture, int32_t sx, int32_t sy, const std::string& name);
// A cut picture's cell is no larger than its source rectangle (after its image was loaded again).
void BoundCellBySourceRect(Zere_Picture& p);
// Reads a picture's file whole. False when it cannot be read; a refused allocation, a picture's own, is
// false too, with `refused` set (every other refusal of the run ends it, a picture's fails its load).
bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& data, bool& refused);
// The image made from a picture file's bytes: a movie image for a movie name, else a still image; -1 when
// the bytes are no image or the memory for it is refused.
int32_t MakePictureImage(const std::string& path, const std::vector<uint8_t>& data);
// Deletes the cache entries of noted files that no picture shows; empties the release notes.
void ReleaseUnusedPictureImages();
// Notes that a picture stopped showing its file (erased, or shown again with another file).
void NotePictureImageReleased(const std::string& file, int32_t pictureNumber);
