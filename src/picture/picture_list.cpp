#include "picture/picture_list.h"

#include "picture/picture_image_cache.h"
#include "picture/picture_image_load.h"

PictureList gPictures;

PictureList::PictureList() { Clear(false); }

void PictureList::Clear(bool releaseImages) {
  pictures.clear();
  if (releaseImages) gPictureImageCache.Clear();
  count = 0;
  sampleNumbers.fill(0);
}

void PictureList::Reindex() {
  count = static_cast<int32_t>(pictures.size());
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

int32_t InsertPictureRange(int32_t first, int32_t last) {
  int32_t start = 0;
  FindPictureIndex(first, start);
  auto& pictures = gPictures.pictures;
  for (int64_t n = first; n <= last; ++n) {
    const auto i = static_cast<size_t>(start + (n - first));
    if (i >= pictures.size() || pictures[i].number != n) {
      pictures.insert(pictures.begin() + static_cast<std::ptrdiff_t>(i), Zere_Picture());
      pictures[i].number = static_cast<int32_t>(n);
    }
  }
  return start;
}
