#include "text/window_images.h"

#include <algorithm>

#include "data/database.h"

namespace {

constexpr int32_t kWindowImagesType = 10;
constexpr char kNoText[] = "<<ERROR>>";  // what the database gives for a cell that holds no text

}  // namespace

std::string WindowImageName(int32_t entry) {
  std::string name = gSystemDatabase.ReadString(kWindowImagesType, entry, 0);
  return name == kNoText ? std::string() : name;
}

int64_t WindowImageCount(int32_t entry) {
  return std::max<int64_t>(1, gSystemDatabase.ReadInt(kWindowImagesType, entry, 1));
}
