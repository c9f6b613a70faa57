#pragma once
// The save manager: save-slot files, in-memory snapshots and the single-variable writes into save files that
// wait for the end of the frame. Only what the runtime core calls exists so far.

class SaveManager {
 public:
  // Writes every save file that has pending single-variable writes, then empties the pending list.
  bool FlushPendingWrites();
};

extern SaveManager gSaveManager;

// Takes the fresh manager's snapshots, flag maps and pending writes into gSaveManager (title restart).
void ReplaceSaveManager(SaveManager&& fresh);
