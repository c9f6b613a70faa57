#pragma once
// Picture images again after the screen changed: the whole cache (a lost device or a rebuilt screen) or the
// pictures of one name (a new screen snapshot).

#include <string>

// Mode 0: the files are read again into the existing images; mode 1: every image is made anew and the pictures
// take them again. Both rebuild the mask screen.
void ReloadPictureImages(int mode);
// Drops the cache entries of the name (any letter case) and loads it again for every picture showing it.
void ReloadPictureImageFile(const std::string& file);
// Makes the system's two snapshot images again from its screen images; installed by the runtime.
extern void (*gRemakeSnapshotImages)();
