#pragma once
// Showing pictures: by position (images, windows and shapes), by four corners and as text, on one picture or
// on a range of numbers that gets the missing records. Options word: bits 0-3 the blend kind (15 keeps it),
// 0x100 scroll-linked, 0x200 tiled window.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/zere_picture.h"

struct PictureShowArgs {
  int32_t splitX = 1, splitY = 1;  // cells of an image; width and height of a window or shape
  int32_t x = 0, y = 0;
  std::array<int32_t, 8> corners{};  // shows by corners: x1, y1 .. x4, y4
  int32_t pattern = 1, opacity = 255, options = 0, frames = 0;
  int32_t zoomX = 100, zoomY = 100, angle = 0, anchor = 0;
  int32_t color = PackPictureColor(100, 100, 100);
  int32_t delay = 0;
  uint8_t relative = 0;
};

// Queue kinds of the shows.
constexpr int32_t kShowImage = 0, kShowString = 1, kShowWindow = 4, kShowCorners = 5;
// New records one range show may add; a range beyond it shows the pictures that exist and stops adding.
constexpr int64_t kMaxNewPicturesPerShow = 100000;

// The range shows (first <= last; nothing otherwise), each picture's show origin set after its show.
void ShowPictures(int32_t first, int32_t last, const std::string& name, const PictureShowArgs& a, bool window);
void ShowPicturesByCorners(int32_t first, int32_t last, const std::string& name, const PictureShowArgs& a);
void ShowStringPictures(int32_t first, int32_t last, const SharedText& compiledText, const PictureShowArgs& a);

// A queued show whose delay has passed (installed as gQueuedShowRunner).
void RunQueuedShow(Zere_Picture& p, const std::vector<int32_t>& ints, const SharedText& argument);
// The queue entry of a delayed show and the arguments read back from one.
std::vector<int32_t> ShowQueueEntry(int32_t kind, const PictureShowArgs& a);
PictureShowArgs ShowArgsOfEntry(const std::vector<int32_t>& ints);
