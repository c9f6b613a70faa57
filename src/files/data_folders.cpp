#include "files/data_folders.h"

#include "runtime/startup_globals.h"

DataFolders CurrentDataFolders() { return {gZereFolder, gDataFolder}; }
