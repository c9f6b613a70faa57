/*
 * Turns a slot number or file name into a path under gZereFolder, and paths into keys that are
 * equal whatever the case of their ASCII letters. SaveDiskPath and SaveFileNamed lead back from a
 * key to a file, using the part of the key below the game folder.
 */
#include "save/save_keys.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "files/contained_path.h"
#include "files/replace_file.h"
#include "files/text_utils.h"
#include "state/startup_globals.h"

namespace {

bool LeavesGameFolder(const std::string& name) {
  return name.find(':') != std::string::npos || name.find("..") != std::string::npos ||
         (!name.empty() && (name[0] == '/' || name[0] == '\\'));
}

}  // namespace

std::string SavePath(int32_t slot, const std::string& name) {
  if (slot == 0) return LeavesGameFolder(name) ? std::string() : gZereFolder + name;
  char number[16];
  // At least two digits: slot 3 gives "03" and slot 123 gives "123".
  std::snprintf(number, sizeof number, "%.2i", int(slot));
  return gZereFolder + name + number + ".sav";
}

std::string SaveKeyOf(const std::string& path) {
  std::string key = path;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return key;
}

std::string SaveRelativePath(const std::string& key) {
  const std::string folder = SaveKeyOf(gZereFolder);
  // A key that does not begin with the game folder comes back whole.
  return key.compare(0, folder.size(), folder) == 0 ? key.substr(folder.size()) : key;
}

std::string SaveDiskPath(const std::string& key) {
  const ContainedName name = ResolveContained(gZereFolder, SaveRelativePath(key));
  return name ? gZereFolder + name.relative : std::string();
}

std::string SaveFileNamed(const std::string& key) {
  const std::string onDisk = SaveDiskPath(key);
  // A key that SaveDiskPath cannot resolve still gets a path, in the key's own spelling.
  return onDisk.empty() ? gZereFolder + SaveRelativePath(key) : onDisk;
}

void RemoveLeftSaveTemporaries() {
  const int folder = OpenContained(gZereFolder, "Save", O_RDONLY | O_DIRECTORY);
  // Without a Save folder that can be opened there is nothing to clear.
  if (folder < 0) return;
  RemoveLeftTemporariesAt(folder, {});
  close(folder);
}
