#pragma once
// The pictures' own image cache: per (file name, split) the whole image, its cells and sizes, shared by every
// picture that shows the same file with the same split. Entries are parallel lists in loading order; names
// compare byte for byte.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "picture/zere_picture.h"

struct PictureImageCache {
  std::vector<std::string> names;
  std::vector<int32_t> splitsX, splitsY;
  std::vector<int32_t> wholeImages;
  std::vector<std::vector<int32_t>> cells;
  std::vector<int32_t> cellWidths, cellHeights;
  std::vector<int32_t> imageWidths, imageHeights;
  std::vector<int32_t> kinds;  // bit 0 movie, bit 1 the movie loops

  // Release notes written by the picture operations.
  std::set<std::string> releaseCandidates;
  std::map<std::string, int32_t> releasedBy;

  // Index of the entry of (name, split), -1 when none.
  int Find(const std::string& name, int32_t sx, int32_t sy) const;
  void Append(const std::string& name, int32_t sx, int32_t sy, int32_t whole, std::vector<int32_t> cellList,
              int32_t width, int32_t height, int32_t kind);
  // Removes the entries at `indices` (each once), deleting their images in that order: the cells and, unless
  // it is a snapshot entry kept by the system, the whole image. The lists close up in one pass.
  void Remove(const std::vector<int>& indices);
  // Deletes every image (snapshot entries' too) and empties the lists; the release notes stay.
  void Clear();

 private:
  void Reindex();
  std::unordered_map<std::string, int> index_;
};

extern PictureImageCache gPictureImageCache;

inline const char kFullSnapshotName[] = "<SCREENSHOT>";
inline const char kMapSnapshotName[] = "<MAP_SCREENSHOT>";
bool IsSnapshotName(const std::string& name);
// Deletes a whole image; a snapshot image of the system is also forgotten there, so that the system makes it
// anew instead of deleting it a second time.
void DeleteWholeImage(int32_t image);
