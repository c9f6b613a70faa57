#pragma once
// The save manager: save-slot files, one in-memory snapshot per file used in this run, and the
// single-variable writes into save files that wait for the end of the frame.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "save/zere_snapshot.h"

// WriteFile's report modes.
constexpr int SAVE_WRITE_SILENT = 0;
constexpr int SAVE_WRITE_REPORT = 1;     // failures reported with the event location
constexpr int SAVE_WRITE_FRAME_END = 2;  // failures reported as the frame-end write

class SaveManager {
 public:
  SaveManager() = default;
  SaveManager(SaveManager&&) = default;
  SaveManager& operator=(SaveManager&&) = default;

  // Saves the live game into the slot's file (the prefix for slots of 1 or more, the file name for slot 0).
  // True when written; true without writing during an input replay.
  bool SaveToFile(int32_t slot, const std::string& name);
  // Writes the snapshot of `name` (any case) into its file; failures are reported in modes 1 and 2.
  bool WriteFile(int mode, const std::string& name);
  // Reads the slot's file into its snapshot, and with `applyLive` into the live game, or with `replay`
  // restarts from it. True when the file was read.
  bool LoadFile(int32_t slot, bool applyLive, bool replay, const std::string& name);
  // The title and the version at gSaveBuffer's position; a foreign or newer file is renamed and reported.
  bool ReadSaveHeader();

  // Single variables of a save file (see save_variables.cpp).
  int32_t ReadValueFromFile(int32_t slot, int32_t id, const std::string& name);
  std::string ReadStringFromFile(int32_t slot, int32_t id, const std::string& name);
  void WriteValueToFile(int32_t slot, int32_t id, int32_t value, const std::string& name);
  void WriteStringToFile(int32_t slot, int32_t id, const std::string& text, const std::string& name);
  // Writes every file with pending single-variable writes, then empties the pending list. Never writes
  // while a load holds the save buffer (the entries then wait for the next flush).
  bool FlushPendingWrites();

  // Drops every snapshot and the loaded and missing flags; the pending writes and loadingName stay.
  void Clear();

  std::map<std::string, ZereSnapshot> snapshots;
  std::map<std::string, bool> loaded;
  std::map<std::string, bool> missing;
  std::string loadingName;
  std::map<std::string, int32_t> pending;

 private:
  ZereSnapshot& SnapshotOf(const std::string& key);
  bool IsLoaded(const std::string& key) const;
  bool IsMissing(const std::string& key) const;
  // The verified file of `key` in gSaveBuffer, read into its snapshot; false after handling a failure.
  bool LoadVerified(const std::string& key, bool applyLive);
  void HandleDamaged(const std::string& key);

  std::vector<std::string> headerReport_;  // a refused header's report, shown once the buffer is released
  // The snapshot of a single-variable access, loaded when the file exists.
  ZereSnapshot* SnapshotForRead(int32_t slot, const std::string& name);
  ZereSnapshot& SnapshotForWrite(int32_t slot, const std::string& name);
  // The file waits for the frame-end write; its snapshot counts as loaded.
  void MarkWritten(int32_t slot, const std::string& name);
};

extern SaveManager gSaveManager;

// Takes the fresh manager's snapshots, flag maps and pending writes into gSaveManager (title restart).
void ReplaceSaveManager(SaveManager&& fresh);

// Writes the game title and the save version into gSaveBuffer; saveVersion becomes the current one.
bool WriteSaveHeader();

// True while a save or a load holds gSaveBuffer.
bool SaveBufferHeld();
