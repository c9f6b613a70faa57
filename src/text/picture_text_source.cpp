/*
 * Forwards a picture number to the installed source, or returns a fixed marker while the pointer
 * is null.
 */
#include "text/picture_text_source.h"

PictureTextSource gPictureTextSource = nullptr;

std::string PictureTextOf(int32_t number) {
  return gPictureTextSource ? gPictureTextSource(number) : "<<NotFound>>";
}
