/*
 * Copies the live game into the snapshot kept for a save file and hands its key to WriteFile, and
 * keeps the flags that say whether a file was read or is missing. Snapshots and flags share one
 * key, the lower-cased path, so a path goes through SaveKeyOf before a lookup.
 */
#include "save/save_manager.h"

#include <utility>

#include "messages/translate.h"
#include "save/save_keys.h"
#include "save/save_runtime_hooks.h"
#include "state/error_report.h"
#include "state/startup_globals.h"

SaveManager gSaveManager;

bool SaveManager::SaveToFile(int32_t slot, const std::string& name) {
  if (gSaveRuntimeHooks.replayMode && gSaveRuntimeHooks.replayMode()) return true;
  const std::string path = SavePath(slot, name);
  if (path.empty()) {
    if (gTestPlay) {
      ShowRuntimeError(
          true,
          TranslateText(u"[セーブ処理] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"),
          TranslateText(u"ゲームフォルダ外部にはファイル出力できません。"), CurrentEventLocation());
    }
    return false;
  }
  const std::string key = SaveKeyOf(path);
  ZereSnapshot& s = SnapshotOf(key);
  s.variables = gVariables;
  s.system = gSystem;
  s.map = gMap;
  s.player = gPlayer;
  s.pictures = gPictures;
  s.database = gChangeableDatabase;
  s.variables.owner = &s.system;
  // Set after the copy, so the snapshot keeps the earlier slot number; the live value changes even
  // when the write then fails.
  gSystem.lastSaveSlot = slot;
  return WriteFile(SAVE_WRITE_REPORT, key);
}

void SaveManager::Clear() {
  snapshots.clear();
  loaded.clear();
  missing.clear();
}

ZereSnapshot& SaveManager::SnapshotOf(const std::string& key) {
  auto found = snapshots.find(key);
  // A std::map never moves its entries, so the returned reference holds until Clear.
  if (found == snapshots.end()) found = snapshots.emplace(key, ZereSnapshot()).first;
  return found->second;
}

bool SaveManager::IsLoaded(const std::string& key) const {
  auto found = loaded.find(key);
  return found != loaded.end() && found->second;
}

bool SaveManager::IsMissing(const std::string& key) const {
  auto found = missing.find(key);
  return found != missing.end() && found->second;
}

void ReplaceSaveManager(SaveManager&& fresh) { gSaveManager = std::move(fresh); }
