#include "save/save_manager.h"

#include <utility>

SaveManager gSaveManager;

// Nothing is ever deferred until the save files are written by this manager.
bool SaveManager::FlushPendingWrites() { return true; }

void ReplaceSaveManager(SaveManager&& fresh) { gSaveManager = std::move(fresh); }
