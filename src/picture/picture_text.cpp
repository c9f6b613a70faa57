/*
 * Finds a picture by number and returns its text or file name.
 */
#include "picture/picture_text.h"

#include <cstring>

#include "picture/picture_list.h"

std::string GetPictureText(int32_t number) {
  int32_t index = 0;
  FindPictureIndex(number, index);
  const auto& pictures = gPictures.pictures;
  // The index may be a position that does not hold the number, so bounds and number are both
  // checked.
  if (index < 0 || static_cast<size_t>(index) >= pictures.size() || pictures[size_t(index)].number != number) {
    return "<<NotFound>>";
  }
  const Zere_Picture& p = pictures[size_t(index)];
  const std::string& text = p.isString ? p.text.str() : p.fileName;
  return text.substr(0, std::strlen(text.c_str()));
}
