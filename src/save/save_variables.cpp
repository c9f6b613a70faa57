// Single variables of save files: reads answer from the file's snapshot (loaded once), writes change the
// snapshot at once and write the file at the end of the frame.

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "files/contained_path.h"
#include "files/replace_file.h"
#include "files/safe_path.h"
#include "messages/translate.h"
#include "save/save_hold.h"
#include "save/save_keys.h"
#include "save/save_manager.h"
#include "state/error_report.h"
#include "state/startup_globals.h"

namespace {

// IDs relative to the running event mean nothing inside a file.
bool InRange(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }
bool RefusedForValues(int32_t id) { return InRange(id, 1100000, 1199999) || InRange(id, 1600000, 1699999); }
bool RefusedForStrings(int32_t id) { return InRange(id, 1600000, 1699999); }

// Whether a file can be made in the save file's folder: a temporary file is made there and deleted, so a
// crash before the frame-end write leaves no empty save behind.
bool CanWriteBeside(const std::string& key) {
  CreatePathFolders(SaveRelativePath(key), gZereFolder);
  const ContainedTarget target(gZereFolder, SaveRelativePath(key));
  std::string probe;
  const int fd = target ? CreateTemporaryAt(target.Folder(), target.Name(), probe) : -1;
  if (fd < 0) return false;
  RemoveAt(target.Folder(), probe);  // its own, never another writer's
  close(fd);
  return true;
}

}  // namespace

ZereSnapshot* SaveManager::SnapshotForRead(int32_t slot, const std::string& name) {
  if (!LoadFile(slot, false, false, name)) return nullptr;
  auto found = snapshots.find(SaveKeyOf(SavePath(slot, name)));
  return found == snapshots.end() ? nullptr : &found->second;
}

int32_t SaveManager::ReadValueFromFile(int32_t slot, int32_t id, const std::string& name) {
  if (slot < 0 || RefusedForValues(id)) return 0;
  ZereSnapshot* s = SnapshotForRead(slot, name);
  return s ? s->variables.GetValue(id, &s->database) : 0;
}

std::string SaveManager::ReadStringFromFile(int32_t slot, int32_t id, const std::string& name) {
  if (RefusedForStrings(id)) return {};
  if (slot < 0) return TranslateText(u"ERROR -1番目以下のデータを読みに行っています");
  ZereSnapshot* s = SnapshotForRead(slot, name);
  return s ? s->variables.GetString(id, &s->database) : std::string();
}

ZereSnapshot& SaveManager::SnapshotForWrite(int32_t slot, const std::string& name) {
  const std::string path = SavePath(slot, name);
  const std::string key = SaveKeyOf(path);
  const bool wasLoaded = IsLoaded(key);
  LoadFile(slot, false, false, name);
  ZereSnapshot& s = SnapshotOf(key);
  const bool nowLoaded = IsLoaded(key);
  if (!nowLoaded) s.Reset();  // a missing or damaged file: a new save from an empty game state
  if (!(wasLoaded && nowLoaded) && !CanWriteBeside(key)) {
    ShowRuntimeError(false,
                     TranslateText(u"エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください"),
                     path, CurrentEventLocation());
  }
  return s;
}

void SaveManager::MarkWritten(int32_t slot, const std::string& name) {
  const std::string path = SavePath(slot, name);
  const std::string key = SaveKeyOf(path);
  pending[path] = 1;
  missing[key] = false;
  loaded[key] = true;
}

void SaveManager::WriteValueToFile(int32_t slot, int32_t id, int32_t value, const std::string& name) {
  if (RefusedForValues(id) || SavePath(slot, name).empty()) return;
  ZereSnapshot& s = SnapshotForWrite(slot, name);
  s.variables.SetValue(id, value, &s.database);
  MarkWritten(slot, name);
}

void SaveManager::WriteStringToFile(int32_t slot, int32_t id, const std::string& text, const std::string& name) {
  if (RefusedForStrings(id) || SavePath(slot, name).empty()) return;
  ZereSnapshot& s = SnapshotForWrite(slot, name);
  s.variables.SetString(id, text, &s.database);
  MarkWritten(slot, name);
}

bool SaveManager::FlushPendingWrites() {
  if (SaveBufferHeld()) return true;  // the entries wait for the next flush
  std::map<std::string, int32_t> writes;
  writes.swap(pending);
  for (const auto& [name, flag] : writes) {
    if (flag == 1) WriteFile(SAVE_WRITE_FRAME_END, name);
  }
  return true;
}
