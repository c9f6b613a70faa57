#pragma once
// Pictures for the picture tests: standing image pictures put into gPictures without loading a file.

#include <cstdint>
#include <vector>

#include "picture/picture_list.h"

namespace test {

// A standing image picture: cells (fake handles), 64 x 32 cells, at (100, 100), opacity 255, zoom 100.
inline Zere_Picture StandingPicture(int32_t number, int32_t cells = 4) {
  Zere_Picture p;
  p.number = number;
  p.cellHandles.assign(size_t(cells), 0);
  p.cellWidth = p.startCellWidth = 64;
  p.cellHeight = p.startCellHeight = 32;
  p.x = p.startX = p.y = p.startY = 100;
  p.opacity = p.startOpacity = 255;
  p.framesLeft = -1;
  p.notShown = 0;
  return p;
}

// gPictures made of standing pictures with these numbers (ascending), re-sampled.
inline void SetPictures(const std::vector<int32_t>& numbers) {
  gPictures = PictureList();
  for (int32_t n : numbers) gPictures.pictures.push_back(StandingPicture(n));
  gPictures.Reindex();
}

inline std::vector<int32_t> PictureNumbers() {
  std::vector<int32_t> numbers;
  for (const Zere_Picture& p : gPictures.pictures) numbers.push_back(p.number);
  return numbers;
}

inline Zere_Picture* PictureNumbered(int32_t number) {
  for (Zere_Picture& p : gPictures.pictures) {
    if (p.number == number) return &p;
  }
  return nullptr;
}

}  // namespace test
