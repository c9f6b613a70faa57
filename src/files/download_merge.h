#pragma once
// Downloads that could not be put in place during the last run wait in "_NetDownloadData" inside the data
// folder; at start-up they are moved into the data folder.

#include <string>

#include "files/data_folders.h"

// Moves the content of "_NetDownloadData" into the data folder and removes the folder when it is empty. Only
// what lies inside the game folder moves: a data folder leading out, or a "_NetDownloadData" that is a link,
// is not merged.
void MergeDownloadedData(const DataFolders& folders);
void MergeDownloadedData();  // in CurrentDataFolders()

// Moves every entry of `source` whose name does not begin with "." into `target` (created when missing),
// replacing files of the same name; a name that differs from an existing entry only in letter case goes into
// that entry. Folders are merged and then removed. 1 when everything was moved, 0 at the first failure (what
// was moved stays moved). No limit on path lengths; a target inside the source fails. No link is followed:
// the two folders are opened as named (not through a link at their last name), an entry that is a link
// moves as the link itself, and an entry of the target that is a link is not merged into (a failure).
int MoveFolderTree(const std::string& source, const std::string& target);
