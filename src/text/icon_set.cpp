/*
 * Fills the table of inline icons from a list file or, when that cannot be read, from a search of
 * the icon folder. Both ways give IconEntry values, and LoadIconSet turns them into image handles
 * and sizes in gIconSet. Entries are handled in order, so a later one that loads replaces an
 * earlier one of the same number.
 */
#include "text/icon_set.h"

#include <vector>

#include "files/game_file.h"
#include "files/image_cache.h"
#include "files/path_case.h"
#include "platform/graphics/image.h"
#include "state/startup_globals.h"
#include "text/font_cache.h"

IconSet gIconSet;

namespace {

constexpr const char* ICON_FOLDER = "BasicData\\";
constexpr const char* ICON_LIST = "EncodedIconList.xxxxx";

// The decimal number of up to `digits` characters from `pos`, stopping at the first non-digit; -1 without one.
int NumberAt(const std::string& name, size_t pos, size_t digits) {
  // From position 4, "icon12.png" gives 12 and "icon.png" gives -1. The callers ask for at most
  // four digits, so the value cannot overflow.
  int value = 0;
  bool any = false;
  for (size_t i = pos; i < name.size() && i < pos + digits; ++i) {
    if (name[i] < '0' || name[i] > '9') break;
    value = value * 10 + (name[i] - '0');
    any = true;
  }
  return any ? value : -1;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Only the name is lowered, so `part` must be given in lower case.
bool StartsOrEndsWith(const std::string& name, const std::string& part, bool start) {
  if (name.size() < part.size()) return false;
  size_t at = start ? 0 : name.size() - part.size();
  for (size_t i = 0; i < part.size(); ++i) {
    if (Lower(name[at + i]) != part[i]) return false;
  }
  return true;
}

// "icon" followed by at most `marks` characters and ".png": a "?" matches one character, or none at the end
// of the name before the extension.
bool MatchesIconPattern(const std::string& name, size_t marks) {
  // Eight is the length of "icon" plus ".png"; a shorter name could let the two overlap and would
  // wrap the subtraction below.
  if (name.size() < 8 || !StartsOrEndsWith(name, "icon", true) || !StartsOrEndsWith(name, ".png", false)) {
    return false;
  }
  return name.size() - 8 <= marks;
}

}  // namespace

std::vector<IconEntry> IconEntriesFromList(const std::string& text) {
  std::vector<IconEntry> entries;
  std::string line;
  auto take = [&]() {
    // A line too short to hold a number gives no entry.
    if (line.size() > 4) entries.push_back(IconEntry{NumberAt(line, 4, 4), ICON_FOLDER + line});
    line.clear();
  };
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      take();
      continue;
    }
    line += c;
  }
  // The last line may end without a line feed.
  if (!line.empty()) take();
  return entries;
}

std::vector<IconEntry> IconEntriesFromFolder(const std::string& gameFolder, const std::string& relative) {
  std::vector<IconEntry> entries;
  const std::vector<std::string> names = ListFilesWithExtension(gameFolder, relative, ".png");
  for (const std::string& name : names) {
    if (MatchesIconPattern(name, 3)) entries.push_back(IconEntry{NumberAt(name, 4, 3), ICON_FOLDER + name});
  }
  for (const std::string& name : names) {
    int number = NumberAt(name, 4, 4);
    // Four marks also match shorter names such as "icon12.png", which the first loop has taken;
    // the lower limit keeps them from being listed twice.
    if (MatchesIconPattern(name, 4) && number >= 1000) entries.push_back(IconEntry{number, ICON_FOLDER + name});
  }
  return entries;
}

void LoadIconSet() {
  gFontCache.Clear();
  for (int handle : gIconSet.handles) {
    if (handle > 0) platform::DeleteImage(handle);
  }
  gIconSet.handles.clear();
  gIconSet.widths.assign(ICON_COUNT, 0);
  gIconSet.heights.assign(ICON_COUNT, 0);
  std::vector<uint8_t> list;
  std::vector<IconEntry> entries;
  // A list that can be read but is empty gives no icons; the folder is not searched then.
  if (ReadGameNamedFile(gDataPath + ICON_FOLDER + ICON_LIST, list)) {
    entries = IconEntriesFromList(std::string(list.begin(), list.end()));
  } else {
    entries = IconEntriesFromFolder(gZereFolder, gDataFolder + "BasicData");
  }
  for (const IconEntry& entry : entries) {
    // Drops names without a number (-1) as well as numbers past the table.
    if (entry.number < 0 || entry.number >= ICON_COUNT) continue;
    int handle = LoadImageFile(1, 1, nullptr, false, entry.name);
    if (handle == -1) continue;
    // Handles grow only to the highest number loaded, unlike the sizes, so readers go through the
    // bounds check in Handle.
    if (gIconSet.handles.size() <= size_t(entry.number)) gIconSet.handles.resize(size_t(entry.number) + 1, 0);
    int& slot = gIconSet.handles[size_t(entry.number)];
    // A duplicate number frees the earlier image, whose handle would otherwise be lost.
    if (slot > 0) platform::DeleteImage(slot);
    slot = handle;
    platform::GetImageSize(handle, &gIconSet.widths[size_t(entry.number)], &gIconSet.heights[size_t(entry.number)]);
  }
}
