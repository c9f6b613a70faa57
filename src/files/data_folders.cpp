/*
 * Bundles copies of two start-up globals into one value.
 */
#include "files/data_folders.h"

#include "state/startup_globals.h"

DataFolders CurrentDataFolders() { return {gZereFolder, gDataFolder}; }
