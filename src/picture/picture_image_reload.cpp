#include "picture/picture_image_reload.h"

#include <strings.h>

#include <new>
#include <vector>

#include "picture/mask_screen.h"
#include "picture/picture_filter.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_image_load.h"
#include "picture/picture_list.h"
#include "platform/graphics/image.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

void (*gRemakeSnapshotImages)() = nullptr;

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

void ReloadPictureImage(int image, const std::vector<uint8_t>& data) {
  try {
    platform::ReloadImageFromMemory(image, data.data(), data.size());
  } catch (const std::bad_alloc&) {
  }
}

// Window pictures load 3 x 3 cells and keep their pixel size in the split.
void LoadAgain(Zere_Picture& p) {
  const int32_t sx = p.splitX, sy = p.splitY;
  if (p.windowKind) {
    LoadPictureImage(p, 3, 3, p.fileName);
    p.splitX = sx, p.splitY = sy;
  } else {
    if (LoadPictureImage(p, sx, sy, p.fileName)) BoundCellBySourceRect(p);
  }
}

// Mode 0 reads the file into the existing image (its cells follow); mode 1 makes the image and cells anew.
void ReloadCacheEntry(int i, int mode) {
  PictureImageCache& cache = gPictureImageCache;
  std::vector<uint8_t> data;
  // The same contained read as the first load, so the file comes from where it came from then.
  const std::string path = PictureFilePath(cache.names[i]);
  bool refused = false;
  const bool read = !IsSnapshotName(cache.names[i]) && ReadPictureFile(path, data, refused);
  if (mode == 0) {
    // A picture's image whose memory is refused stays as it was.
    if (read) ReloadPictureImage(cache.wholeImages[i], data);
    return;
  }
  for (int32_t cell : cache.cells[i]) platform::DeleteImage(cell);
  cache.cells[i].clear();
  DeleteWholeImage(cache.wholeImages[i]);
  cache.wholeImages[i] = read ? MakePictureImage(path, data) : -1;
  if (cache.wholeImages[i] == -1) return;
  int w = 0, h = 0;
  platform::GetImageSize(cache.wholeImages[i], &w, &h);
  const bool fits = w >= cache.splitsX[i] && h >= cache.splitsY[i];
  const int cx = fits ? cache.splitsX[i] : 1, cy = fits ? cache.splitsY[i] : 1;
  std::vector<int> cells;
  platform::SplitImageBySize(cache.wholeImages[i], w / cx, h / cy, cx, cy, &cells);
  cache.cells[i].assign(cells.begin(), cells.end());
}

void TakeSnapshotAgain(Zere_Picture& p) {
  p.imageHandle = p.snapshotSource == 1 ? gSystem.mapSnapshotImage : gSystem.fullSnapshotImage;
  std::vector<int> cells;
  platform::SplitImageBySize(p.imageHandle, p.cellWidth, p.cellHeight, p.splitX, p.splitY, &cells);
  p.cellHandles.assign(cells.begin(), cells.end());
}

}  // namespace

void ReloadPictureImages(int mode) {
  for (size_t i = 0; i < gPictureImageCache.names.size(); ++i) ReloadCacheEntry(static_cast<int>(i), mode);
  for (Zere_Picture& p : gPictures.pictures) {
    if (p.movieSeek >= 0) p.movieRestore = 1;
  }
  if (gRemakeSnapshotImages) gRemakeSnapshotImages();
  if (mode == 1) {
    for (Zere_Picture& p : gPictures.pictures) {
      // The old work copy goes with the old images; the filters are applied again to the new ones.
      const bool filtered = p.filterImage != -1;
      ReleaseFilterCopy(p);
      if (!p.fileName.empty() && p.fileName[0] != '<') LoadAgain(p);
      if (p.snapshotSource == 1 || p.snapshotSource == 2) TakeSnapshotAgain(p);
      if (filtered) ReapplyPictureFilters(p);
    }
  }
  RebuildMaskScreen();
}

void ReloadPictureImageFile(const std::string& file) {
  PictureImageCache& cache = gPictureImageCache;
  std::vector<int> entries;
  for (int i = static_cast<int>(cache.names.size()) - 1; i >= 0; --i) {
    if (SameNameIgnoringCase(cache.names[i], file)) entries.push_back(i);
  }
  cache.Remove(entries);
  for (Zere_Picture& p : gPictures.pictures) {
    if (!SameNameIgnoringCase(p.fileName, file)) continue;
    const bool filtered = p.filterImage != -1;
    ReleaseFilterCopy(p);
    LoadAgain(p);
    if (filtered) ReapplyPictureFilters(p);
  }
}
