#include "text/window_images.h"

#include <algorithm>

#include "data/database.h"

namespace {

constexpr int32_t kWindowImagesType = 10;
constexpr char kNoText[] = "<<ERROR>>";  // what the database gives for a cell that holds no text

// A game without the type, entry or item has no image: nothing is read, so no range error is flagged.
bool HasCell(int32_t entry, int32_t item) {
  return gSystemDatabase.GetEntryCount(kWindowImagesType) > entry && gSystemDatabase.GetItemCount(kWindowImagesType) > item;
}

}  // namespace

std::string WindowImageName(int32_t entry) {
  if (!HasCell(entry, 0)) return std::string();
  std::string name = gSystemDatabase.ReadString(kWindowImagesType, entry, 0);
  return name == kNoText ? std::string() : name;
}

int64_t WindowImageCount(int32_t entry) {
  if (!HasCell(entry, 1)) return 1;
  return std::max<int64_t>(1, gSystemDatabase.ReadInt(kWindowImagesType, entry, 1));
}
