#include "files/image_cache.h"

#include <cctype>
#include <cstdint>
#include <utility>

#include "files/game_file.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/graphics/image.h"
#include "state/error_report.h"
#include "state/startup_globals.h"

ImageCache gImageCache;

namespace {

// More cells than this would only come from a bad division; such an image gets no cells.
constexpr int64_t kMaxCells = int64_t(1) << 20;

bool IsAbsoluteWindowsPath(const std::string& name) {
  return name.size() >= 3 && name[1] == ':' && name[2] == '\\';
}

bool IsMovieName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail;
  for (char c : name.substr(name.size() - 4)) tail += char(std::toupper(uint8_t(c)));
  return tail == ".MP4" || tail == ".OGV" || tail == ".MPG" || tail == ".AVI";
}

// Appends the cells of an image of w x h divided into c x r, row by row.
void AppendCells(int image, int c, int r, std::vector<int>& out) {
  int w = 0, h = 0;
  if (c <= 0 || r <= 0 || !platform::GetImageSize(image, &w, &h) || int64_t(c) * r > kMaxCells) return;
  const int cellWidth = w / c, cellHeight = h / r;
  if (cellWidth <= 0 || cellHeight <= 0) return;
  for (int y = 0; y < r; ++y) {
    for (int x = 0; x < c; ++x)
      out.push_back(platform::DeriveImage(x * cellWidth, y * cellHeight, cellWidth, cellHeight, image));
  }
}

void DeleteAll(std::vector<int>& handles) {
  for (int handle : handles) platform::DeleteImage(handle);
  handles.clear();
}

}  // namespace

bool ImageCache::Load(int columnsOrWidth, int rowsOrHeight, int sizeMode, const std::string& name) {
  if (names.count(name)) return true;
  if (name.empty()) return false;
  const std::string path = IsAbsoluteWindowsPath(name) ? name : gDataPath + name;
  std::vector<uint8_t> data;
  if (!ReadGameNamedFile(path, data)) {
    ReportRuntimeError(
        TranslateText(u"■LoadGraphic error:以下のファイルが見つかりません"),
        FormatText(TranslateText(u"■エラー:「%s」が見つかりません\n"), name.c_str()),
        TranslateText(u"ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります"));
    return false;
  }
  const int image = platform::LoadImageFromMemory(data.data(), data.size());
  if (image == -1) {
    if (IsMovieName(name)) {
      ReportRuntimeError(TranslateText(u"■LoadGraphic error:動画ファイルは読み込めません"), name, "");
    } else {
      ReportRuntimeError(TranslateText(u"【アクセスエラー】ファイルにアクセスできませんでした。 "),
                         TranslateText(u"ファイルが破損しているか、画像として読み込めません。"), name);
    }
    return false;
  }
  int w = 0, h = 0;
  platform::GetImageSize(image, &w, &h);
  int c = columnsOrWidth, r = rowsOrHeight;
  if (sizeMode == 1) {
    c = columnsOrWidth > 0 ? w / columnsOrWidth : 0;
    r = rowsOrHeight > 0 ? h / rowsOrHeight : 0;
  }
  // Made whole before the cache takes it: a refused allocation goes on to the caller and leaves the cache
  // as it was (the run then ends and gives back every image).
  std::vector<int> handles{image};
  AppendCells(image, c, r, handles);
  columns.reserve(columns.size() + 1), rows.reserve(rows.size() + 1), slots.reserve(slots.size() + 1);
  names.emplace(name, int(slots.size()));
  columns.push_back(c);
  rows.push_back(r);
  slots.push_back(std::move(handles));
  return true;
}

bool ImageCache::ReloadAll(int mode) {
  bool all = true;
  // A missing file is reported and its entry skipped; the entries after it are still reloaded, so one
  // missing image does not leave every later one stale or blank.
  for (const auto& [name, slot] : names) {
    if (name.empty()) continue;
    const std::string path = gDataPath + name;
    std::vector<int>& handles = slots[size_t(slot)];
    std::vector<uint8_t> data;
    if (!ReadGameNamedFile(path, data)) {
      ReportRuntimeError(FormatText(TranslateText(u"■ReLoadGraphic error:ファイル %s が見つかりません\n%s"),
                                    path.c_str(), name.c_str()),
                         TranslateText(u"ファイル読み込みエラー"), "");
      // In place (mode 0) the entry keeps its handles as they are; a re-created screen (mode 1) drops them.
      if (mode == 1) DeleteAll(handles);
      all = false;
      continue;
    }
    if (mode == 0) {
      if (!handles.empty()) platform::ReloadImageFromMemory(handles[0], data.data(), data.size());
    } else if (mode == 1) {
      DeleteAll(handles);
      int image = platform::LoadImageFromMemory(data.data(), data.size());
      if (image == -1) {
        all = false;
        continue;
      }
      handles.push_back(image);
      AppendCells(image, columns[size_t(slot)], rows[size_t(slot)], handles);
    }
  }
  return all;
}

bool ImageCache::Clear() {
  for (std::vector<int>& handles : slots) DeleteAll(handles);
  names.clear();
  slots.clear();
  columns.clear();
  rows.clear();
  return true;
}

int ImageCache::Cell(int slot, int x, int y) const {
  if (slot < 0 || size_t(slot) >= slots.size() || x < 0 || y < 0) return -1;
  const int c = columns[size_t(slot)];
  if (x >= c || y >= rows[size_t(slot)]) return -1;
  const size_t index = 1 + size_t(y) * size_t(c) + size_t(x);
  return index < slots[size_t(slot)].size() ? slots[size_t(slot)][index] : -1;
}

int ImageCache::Whole(int slot) const {
  if (slot < 0 || size_t(slot) >= slots.size() || slots[size_t(slot)].empty()) return -1;
  return slots[size_t(slot)][0];
}

int LoadImageFile(int columns, int rows, std::vector<int>* cells, bool quiet, const std::string& name) {
  if (name.empty()) return -1;
  const std::string path = gDataPath + name;
  std::vector<uint8_t> data;
  if (!ReadGameNamedFile(path, data)) {
    if (!quiet) {
      ReportRuntimeError(FormatText(TranslateText(u"■ファイル %s (分割 %d,%d)が見つかりません\n"),
                                    path.c_str(), columns, rows),
                         TranslateText(u"ファイル読み込みエラー"), "");
    }
    return -1;
  }
  const int image = platform::LoadImageFromMemory(data.data(), data.size());
  if (image == -1) {
    ReportRuntimeError(
        FormatText(TranslateText(u"【ERROR】 ファイル[ %s ]が正常に読み込めませんでした。"), name.c_str()),
        "", CurrentEventLocation());
    return -1;
  }
  if (cells && (columns > 1 || rows > 1)) {
    cells->clear();
    cells->push_back(image);
    AppendCells(image, columns, rows, *cells);
  }
  return image;
}
