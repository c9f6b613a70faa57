#include "picture/picture_image_cache.h"

#include <algorithm>

#include "platform/graphics/image.h"
#include "state/zere_system.h"

PictureImageCache gPictureImageCache;

namespace {

std::string KeyOf(const std::string& name, int32_t sx, int32_t sy) {
  std::string key = name;
  key.push_back('\0');
  key += std::to_string(sx) + ',' + std::to_string(sy);
  return key;
}

void DeleteImages(const std::vector<int32_t>& images) {
  for (int32_t image : images) platform::DeleteImage(image);
}

}  // namespace

bool IsSnapshotName(const std::string& name) { return name == kFullSnapshotName || name == kMapSnapshotName; }

void DeleteWholeImage(int32_t image) {
  if (image == -1) return;
  platform::DeleteImage(image);
  for (int32_t* own : {&gSystem.mapSnapshotImage, &gSystem.fullSnapshotImage}) {
    if (*own == image) *own = -1;
  }
}

int PictureImageCache::Find(const std::string& name, int32_t sx, int32_t sy) const {
  auto it = index_.find(KeyOf(name, sx, sy));
  return it == index_.end() ? -1 : it->second;
}

void PictureImageCache::Append(const std::string& name, int32_t sx, int32_t sy, int32_t whole,
                               std::vector<int32_t> cellList, int32_t width, int32_t height, int32_t kind) {
  index_.emplace(KeyOf(name, sx, sy), static_cast<int>(names.size()));
  names.push_back(name);
  splitsX.push_back(sx);
  splitsY.push_back(sy);
  wholeImages.push_back(whole);
  cellWidths.push_back(width / std::max(1, sx));
  cellHeights.push_back(height / std::max(1, sy));
  cells.push_back(std::move(cellList));
  imageWidths.push_back(width);
  imageHeights.push_back(height);
  kinds.push_back(kind);
}

void PictureImageCache::Remove(int i) {
  DeleteImages(cells[i]);
  if (!IsSnapshotName(names[i])) DeleteWholeImage(wholeImages[i]);
  auto erase = [i](auto& list) { list.erase(list.begin() + i); };
  erase(names), erase(splitsX), erase(splitsY), erase(wholeImages), erase(cells);
  erase(cellWidths), erase(cellHeights), erase(imageWidths), erase(imageHeights), erase(kinds);
  Reindex();
}

void PictureImageCache::Clear() {
  for (size_t i = 0; i < names.size(); ++i) {
    DeleteImages(cells[i]);
    DeleteWholeImage(wholeImages[i]);
  }
  names.clear(), splitsX.clear(), splitsY.clear(), wholeImages.clear(), cells.clear();
  cellWidths.clear(), cellHeights.clear(), imageWidths.clear(), imageHeights.clear(), kinds.clear();
  index_.clear();
}

void PictureImageCache::Reindex() {
  index_.clear();
  for (size_t i = 0; i < names.size(); ++i) index_.emplace(KeyOf(names[i], splitsX[i], splitsY[i]), int(i));
}
