#pragma once
// Cut names of image pictures: "<CUT/X" x1 "-" x2 "/Y" y1 "-" y2 ">" followed by the file name.

#include <cstdint>
#include <string>

struct PictureCutName {
  int64_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  std::string file;  // the text after the ">", or the whole name when there is none
};

// True for a cut name (it starts with "<CUT/X" and holds at least 14 characters): each number is read up to
// its separator inside the name (a missing one reads as 0).
bool ParsePictureCutName(const std::string& name, PictureCutName* cut);
