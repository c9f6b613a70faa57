#pragma once
// The live pictures (gPictures). Stand-in until the picture subsystem lands.

#include <string>

class PictureList {
 public:
  // Destroys every picture; with `releaseImages` also empties the picture image cache.
  void Clear(bool releaseImages);
};

extern PictureList gPictures;

void UpdatePictures();
// Band 0: pictures 0..99,999; 1: 100,000 and above; -1: -99,999..-1.
void DrawPictureBand(int band);
void ReloadPictureImageFile(const std::string& file);
