#pragma once
// Start-up: where the game's data lies (plain folder, one archive for the whole data folder, or one archive
// per folder inside it), which archive extension and key string the file layer uses.

#include <string>
#include <string_view>

#include "files/data_folders.h"

// The archive extension with its dot; ".tarv" until a key file names another one.
extern std::string gArchiveExtension;

struct DataLocation {
  int kind = 0;           // an archive kind (10, 11, 12), or PROBE_FOLDER for plain data
  std::string keyString;  // for the file layer (may be empty)
  std::string extension;  // with its dot
};

// Why the folder `relative` below the game folder ("." for the game folder itself) cannot be opened and
// read: the system's errno, 0 when it can be.
int FolderOpenError(const std::string& gameFolder, std::string_view relative);
// The line a box of missing data adds when a folder could not be opened for another reason than a missing
// name ("Permission denied"): an empty line, then "Cannot open FOLDER: REASON". Empty for 0 and ENOENT.
std::string UnopenedFolderLine(const std::string& folder, int error);

// Reads the key files, probes the data and decides the key string, starting from `extension` (with its dot).
// When the data cannot be used, or the data archive leads out of the game folder, shows the stopping
// message (caption "Error!") and returns false.
bool LocateGameData(const DataFolders& folders, const std::string& extension, DataLocation& location);

// The start-up steps before any data is read: archives on, the checks that start-up stops at (the
// descriptor check cannot work without /proc; the data folder or "Save" leads out of the game folder), the
// waiting downloads merged, the data located,
// and the file layer given the extension, the key string and the archive-first order; gArchiveExtension
// follows the key files. False after a stopping message.
bool StartDataLocation(const DataFolders& folders);
bool StartDataLocation();  // in CurrentDataFolders()
