/*
 * Gives a picture its whole image, cells, sizes and movie flags. LoadPictureImage goes through the
 * shared cache and reads a file only when name and split are not there yet, while
 * LoadPictureImageCopy always reads the file and leaves the cache alone. Releasing takes two
 * steps: NotePictureImageReleased records a name, and ReleaseUnusedPictureImages later deletes the
 * entries of recorded names that no picture uses any more.
 */
#include "picture/picture_image_load.h"

#include <algorithm>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/exe_folder.h"
#include "files/game_file.h"
#include "files/web_encoding.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "picture/picture_effect.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "platform/graphics/image.h"
#include "platform/movie/movie.h"
#include "state/error_report.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// Filled in steps: first the whole image, then the kind if a movie starts, then sizes and cells
// from SplitInto. Only after that does it reach the cache or the picture.
struct LoadedImage {
  int32_t whole = -1;
  int32_t width = 0, height = 0;
  int32_t kind = 0;  // bit 0 movie, bit 1 loops
  std::vector<int32_t> cells;
  int32_t sx = 1, sy = 1;  // the split the cells were made with (1 x 1 after a split error)
};

void ReportLoadError(const char16_t* line2Format, const std::string& path) {
  ShowRuntimeError(true, TranslateText(u"【ピクチャ表示】ファイル読み込みエラー"),
                   FormatText(TranslateText(line2Format), path.c_str()), "");
}

// The file's image through the file layer (archives first); movies become playing movie images elsewhere.
int32_t ReadImage(const std::string& name, const std::string& path) {
  std::vector<uint8_t> data;
  bool refused = false;
  // A missing file ends here, silently for an empty name or "<<ERROR>>". A read that ran out of
  // memory goes on instead, skips decoding and gets the second message.
  if (!ReadPictureFile(path, data, refused) && !refused) {
    if (!name.empty() && name != "<<ERROR>>") ReportLoadError(u"%s が見つかりません", path);
    return -1;
  }
  const int32_t image = refused ? -1 : MakePictureImage(path, data);
  if (image == -1) {
    ReportLoadError(u"%s を読み込みましたが画像データにできませんでした。メモリ不足の疑いがあります。", path);
  }
  return image;
}

// Sizes and cells of a whole image; a split larger than the image is reported and made 1 x 1.
void SplitInto(LoadedImage& img, int32_t sx, int32_t sy) {
  int w = 0, h = 0;
  platform::GetImageSize(img.whole, &w, &h);
  img.width = w, img.height = h;
  img.sx = sx, img.sy = sy;
  if (w < sx || h < sy) {
    const char* format = TranslateText(u"分割数が画像サイズより大きすぎます！ 横%d分割 縦%d分割  サイズX=%d Y=%d");
    ShowRuntimeError(true, FormatText(format, sx, sy, w, h), "", "");
    img.sx = img.sy = 1;
  }
  std::vector<int> cells;
  // The cell size is rounded down: an image 100 wide split in 3 asks for cells of 33, and the last
  // pixel column falls in none.
  platform::SplitImageBySize(img.whole, w / img.sx, h / img.sy, img.sx, img.sy, &cells);
  img.cells.assign(cells.begin(), cells.end());
}

// Starts a movie image from the top at the master volume; the picture's movie state follows.
void StartMovie(Zere_Picture& picture, LoadedImage& img, const std::string& path) {
  // This first call is also the test whether the movie plays. Any result but 1 leaves kind at 0,
  // so the image is cached as a still one.
  if (platform::PlayMovieImage(img.whole) != 1) return;
  platform::SeekMovieImage(img.whole, 0);
  platform::PlayMovieImage(img.whole);
  platform::SetMovieImageVolume(img.whole, MovieKitVolume(100, gSystem.bgmMasterVolume));
  // Just these two spellings count, anywhere in the path. A looping movie gets kind 3, another one
  // 1.
  const bool loops = path.find("_loop.") != std::string::npos || path.find("_LOOP.") != std::string::npos;
  img.kind = 1 | (loops ? 2 : 0);
  picture.movieSeek = 0, picture.moviePlaying = 1, picture.movieVolume = 100, picture.movieSpeed = 100;
}

void TakeImage(Zere_Picture& p, const std::vector<int32_t>& cells, int32_t whole, int32_t width, int32_t height,
               int32_t sx, int32_t sy) {
  p.imageHandle = whole;
  p.cellHandles = cells;
  // The old cell size must be saved as the start size before the new one overwrites it below.
  p.startCellWidth = p.cellWidth;
  p.startCellHeight = p.cellHeight;
  p.imageWidth = width, p.imageHeight = height;
  p.cellWidth = width / std::max(1, sx);
  p.cellHeight = height / std::max(1, sy);
  p.shapeKind = -1;
  p.shapeFill = 1;
}

// Any name but the full snapshot's yields the map snapshot, so callers check IsSnapshotName first.
int32_t SnapshotImageOf(const std::string& name) {
  return name == kFullSnapshotName ? gSystem.fullSnapshotImage : gSystem.mapSnapshotImage;
}

}  // namespace

std::string PictureFilePath(const std::string& name) {
  // Names beginning with "<<" are looked up in the program's folder, others in the data folder.
  // Nothing is put between folder and name, so the folder has to end with its separator.
  return (name.rfind("<<", 0) == 0 ? GetExeFolder() : gDataPath) + name;
}

// Raises sx and sy to at least 1 in the caller's variables too, so later divisions by them cannot
// hit zero.
bool PictureSplitAllowed(const Zere_Picture& p, int32_t& sx, int32_t& sy) {
  sx = std::max(sx, 1), sy = std::max(sy, 1);
  // The product is taken in 64 bits so that huge splits cannot overflow and slip under the limit.
  // 99 x 101 = 9999 passes, 100 x 100 is refused.
  if (int64_t{sx} * sy < 10000) return true;
  ShowRuntimeError(
      true, FormatText(TranslateText(u"【エラー】ﾋﾟｸﾁｬ %d の分割数が10000個以上です！ > 横%d 縦%d"), p.number, sx, sy),
      TranslateText(u"このピクチャは表示されません。分割数は1万個以内にしてください！"), CurrentEventLocation());
  return false;
}

bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& data, bool& refused) {
  refused = false;
  try {
    return ReadGameNamedFile(path, data);
  } catch (const std::bad_alloc&) {
    // Frees what was read so far; `refused` lets the caller tell lack of memory from a file that
    // was not found.
    data.clear();
    refused = true;
    return false;
  }
}

int32_t MakePictureImage(const std::string& path, const std::vector<uint8_t>& data) {
  try {
    return IsMovieFileName(path) ? platform::LoadMovieImageFromMemory(data.data(), data.size())
                                 : platform::LoadImageFromMemory(data.data(), data.size());
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

// On false the picture is unchanged and nothing is cached, so the next call tries again.
bool LoadPictureImage(Zere_Picture& picture, int32_t sx, int32_t sy, const std::string& name) {
  if (!PictureSplitAllowed(picture, sx, sy)) return false;
  PictureImageCache& cache = gPictureImageCache;
  int i = cache.Find(name, sx, sy);
  if (i < 0) {
    const std::string path = PictureFilePath(name);
    LoadedImage img;
    img.whole = IsSnapshotName(name) ? SnapshotImageOf(name) : ReadImage(name, path);
    if (img.whole == -1) return false;
    // Only the load that creates the entry starts the movie; later users of the entry just get its
    // flags from the cache.
    if (platform::IsMovieImage(img.whole)) StartMovie(picture, img, path);
    SplitInto(img, sx, sy);
    // The entry is stored under the requested split even if SplitInto fell back to 1 x 1, so
    // asking again finds it without a second error message.
    cache.Append(name, sx, sy, img.whole, img.cells, img.width, img.height, img.kind);
    i = static_cast<int>(cache.names.size()) - 1;
  }
  // Works out that fallback again from the sizes: a 10 x 10 image asked for as 20 x 1 has one
  // cell, so the picture must get split 1 x 1.
  const bool splitFits = cache.imageWidths[i] >= sx && cache.imageHeights[i] >= sy;
  const int32_t usedX = splitFits ? sx : 1, usedY = splitFits ? sy : 1;
  TakeImage(picture, cache.cells[i], cache.wholeImages[i], cache.imageWidths[i], cache.imageHeights[i], usedX, usedY);
  picture.isMovie = cache.kinds[i] & 1;
  picture.movieLoops = (cache.kinds[i] >> 1) & 1;
  picture.splitX = usedX, picture.splitY = usedY;
  return true;
}

// The images are not entered in the cache, so ReleaseUnusedPictureImages will not delete them. A
// movie is not started here, and isMovie follows from the file name alone.
bool LoadPictureImageCopy(Zere_Picture& picture, int32_t sx, int32_t sy, const std::string& name) {
  if (!PictureSplitAllowed(picture, sx, sy)) return false;
  const std::string path = PictureFilePath(name);
  LoadedImage img;
  img.whole = ReadImage(name, path);
  if (img.whole == -1) return false;
  SplitInto(img, sx, sy);
  TakeImage(picture, img.cells, img.whole, img.width, img.height, img.sx, img.sy);
  picture.isMovie = IsMovieFileName(path) ? 1 : 0;
  picture.splitX = img.sx, picture.splitY = img.sy;
  return true;
}

// Can only shrink the cell. It has to run after a load, which sets the cell size from the image.
void BoundCellBySourceRect(Zere_Picture& p) {
  if (!p.sourceRectOn) return;
  p.cellWidth = std::min(p.cellWidth, p.sourceWidth);
  p.cellHeight = std::min(p.cellHeight, p.sourceHeight);
}

void NotePictureImageReleased(const std::string& file, int32_t pictureNumber) {
  gPictureImageCache.releaseCandidates.insert(file);
  // Only the last picture to release a file is remembered.
  gPictureImageCache.releasedBy[file] = pictureNumber;
}

void ReleaseUnusedPictureImages() {
  PictureImageCache& cache = gPictureImageCache;
  if (cache.releaseCandidates.empty()) return;
  // One walk over the pictures counts the users of every candidate.
  std::unordered_map<std::string, int> users;
  for (const std::string& name : cache.releaseCandidates) users.emplace(name, 0);
  for (const Zere_Picture& p : gPictures.pictures) {
    auto it = users.find(p.fileName);
    if (it == users.end()) continue;
    auto by = cache.releasedBy.find(p.fileName);
    // An erased picture that was the last to release this name is no user. If pictures 3 and 5
    // have the same file and 3 is erased and noted, 5 still counts and the images stay.
    if (p.erased && by != cache.releasedBy.end() && by->second == p.number) continue;
    ++it->second;
  }
  // One walk over the entries finds those of the unused names; they go in name order, each name's entries
  // from the last loaded.
  std::map<std::string, std::vector<int>> unused;
  for (const std::string& name : cache.releaseCandidates) {
    if (users[name] == 0) unused.emplace(name, std::vector<int>());
  }
  // Walking backwards puts later entries first: with "a" at 0 and 2 and "b" at 1, the removal
  // order becomes 2, 0, 1.
  for (int i = static_cast<int>(cache.names.size()) - 1; i >= 0; --i) {
    auto it = unused.find(cache.names[i]);
    if (it != unused.end()) it->second.push_back(i);
  }
  std::vector<int> removed;
  for (const auto& [name, entries] : unused) removed.insert(removed.end(), entries.begin(), entries.end());
  // All entries go in one call, since removing them singly would shift the positions still waiting
  // in the list.
  cache.Remove(removed);
  // Names still in use are dropped from the notes as well; they are looked at again only after
  // another release is noted.
  cache.releaseCandidates.clear();
  cache.releasedBy.clear();
}
