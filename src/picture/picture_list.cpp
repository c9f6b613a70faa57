/*
 * Keeps gPictures in number order and finds a number by stepping through samples before walking
 * the list. InsertPictureRange looks up its start, then fills each gap with one insertion.
 * Insertions leave count and samples stale: a search then merely starts too early, but after
 * removals it could start too late, so Reindex must follow.
 */
#include "picture/picture_list.h"

#include <algorithm>

#include "picture/picture_image_cache.h"
#include "picture/picture_image_load.h"

PictureList gPictures;

PictureList::PictureList() = default;  // empty, as Clear(false) leaves it: nothing to allocate before main

void PictureList::Clear(bool releaseImages) {
  pictures.clear();
  if (releaseImages) gPictureImageCache.Clear();
  count = 0;
  sampleNumbers.fill(0);
}

void PictureList::Reindex() {
  count = static_cast<int32_t>(pictures.size());
  // The old samples may stay: with count 0 every search starts at index 0.
  if (count == 0) return;
  for (int i = 0; i < 31; ++i) {
    sampleNumbers[i] = pictures[static_cast<int64_t>(count) * (i + 1) / 32].number;
  }
}

void FindPictureIndex(const int32_t& number, int32_t& index) {
  const PictureList& list = gPictures;
  index = 0;
  for (int j = 0; j < 31 && list.sampleNumbers[j] < number;) {
    ++j;
    index = static_cast<int32_t>(static_cast<int64_t>(list.count) * j / 32);
  }
  const auto size = static_cast<int32_t>(list.pictures.size());
  if (index > size) index = size;  // samples older than the list never point past its end
  while (index < size && list.pictures[index].number < number) ++index;
}

int64_t MissingPictureRun(size_t index, int64_t number, int64_t last) {
  const auto& pictures = gPictures.pictures;
  // With pictures 1, 2 and 7, index 2 and number 3, a last of 9 gives 4 missing numbers and a last
  // of 5 gives 3.
  const int64_t end =
      index < pictures.size() ? std::min<int64_t>(last + 1, pictures[index].number) : last + 1;
  return std::max<int64_t>(end - number, 0);
}

void InsertNewPictures(size_t index, int64_t number, int64_t count) {
  auto& pictures = gPictures.pictures;
  const auto at = pictures.begin() + static_cast<std::ptrdiff_t>(index);
  pictures.insert(at, static_cast<size_t>(count), Zere_Picture());
  // Goes by index because the insertion has invalidated the iterator.
  for (int64_t k = 0; k < count; ++k) pictures[index + static_cast<size_t>(k)].number = int32_t(number + k);
}

int32_t InsertPictureRange(int32_t first, int32_t last) {
  int32_t start = 0;
  FindPictureIndex(first, start);
  size_t index = static_cast<size_t>(start);
  for (int64_t n = first; n <= last; ++n, ++index) {
    if (const int64_t run = MissingPictureRun(index, n, last)) {
      InsertNewPictures(index, n, run);
      // Stops on the run's last new picture; the loop's own step moves past it.
      n += run - 1, index += static_cast<size_t>(run - 1);
    }
  }
  return start;
}
