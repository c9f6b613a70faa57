#pragma once
// Downloads that could not be put in place during the last run wait in "_NetDownloadData" inside the data
// folder; at start-up they are moved into the data folder.

#include <string>

#include "files/data_folders.h"

// Moves the content of "_NetDownloadData" into the data folder and removes the folder when it is empty.
void MergeDownloadedData(const DataFolders& folders);
void MergeDownloadedData();  // in CurrentDataFolders()

// Moves every entry of `source` whose name does not begin with "." into `target` (created when missing),
// replacing files of the same name; a name that differs from an existing entry only in letter case goes into
// that entry. Folders are merged and then removed. 1 when everything was moved, 0 at the first failure (what
// was moved stays moved). No limit on path lengths; a target inside the source fails.
int MoveFolderTree(const std::string& source, const std::string& target);
