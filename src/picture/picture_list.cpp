#include "picture/picture_list.h"

PictureList gPictures;

void PictureList::Clear(bool) {}
void UpdatePictures() {}
void DrawPictureBand(int) {}
void ReloadPictureImageFile(const std::string&) {}
