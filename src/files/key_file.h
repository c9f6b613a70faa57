#pragma once
// The archive key file and the key store: where the game maker keeps the key string of the archives and,
// in the key file, the archive extension.

#include <string>

#include "files/data_folders.h"

// Mode -1: the key file beside the game; mode 0: in the data folder (where an empty key falls back to the key
// store). Returns the key string (empty when there is none) and sets `extension` (with its dot) when the key
// file names one. Any other mode gives an empty result.
std::string ReadArchiveKeyFile(const DataFolders& folders, int mode, std::string& extension);

// The same in the game's folders (CurrentDataFolders).
std::string ReadArchiveKeyFile(int mode, std::string& extension);
std::string AccessKeyStore(int mode);

// Mode 0: the key string of the data folder's key store, or empty.
std::string AccessKeyStore(const DataFolders& folders, int mode);

// The built-in key strings of the archive kinds 10, 11 and 12 (30, 40 and 45 characters).
std::string BuiltInArchiveKey(int kind);
