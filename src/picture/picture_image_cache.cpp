/*
 * Stores loaded images as parallel lists, with a map from name and split to the position in them.
 * Append and Remove must change every list alike, since one position describes one entry
 * throughout. The map holds positions, so it is rebuilt whenever entries move.
 */
#include "picture/picture_image_cache.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/image.h"
#include "state/zere_system.h"

PictureImageCache gPictureImageCache;

namespace {

std::string KeyOf(const std::string& name, int32_t sx, int32_t sy) {
  std::string key = name;
  // The zero byte keeps name and split apart. Without it "a" split 12,1 and "a1" split 2,1 would
  // share the key "a12,1".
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
  // The position is taken before the lists grow. emplace keeps an existing key, so callers use
  // Find first; a duplicate would be stored but not found.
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

void PictureImageCache::Remove(const std::vector<int>& indices) {
  if (indices.empty()) return;
  std::vector<char> gone(names.size(), 0);
  // All images are deleted before any list moves, because the indices refer to the old positions.
  // An index given twice would delete its cells twice.
  for (int i : indices) {
    DeleteImages(cells[i]);
    if (!IsSnapshotName(names[i])) DeleteWholeImage(wholeImages[i]);
    gone[i] = 1;
  }
  // Moves the kept elements forward in order: with gone = 0, 1, 0 element 2 goes to place 1 and
  // the size becomes 2. The kept != i check avoids moving an element onto itself.
  auto close = [&gone](auto& list) {
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (gone[i]) continue;
      if (kept != i) list[kept] = std::move(list[i]);
      ++kept;
    }
    list.resize(kept);
  };
  close(names), close(splitsX), close(splitsY), close(wholeImages), close(cells);
  close(cellWidths), close(cellHeights), close(imageWidths), close(imageHeights), close(kinds);
  // Entries behind a removed one have new positions now, so the old map would point at wrong
  // images.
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
