#pragma once
// Folders that tools and tests make, walk, copy and remove with the system's own calls (no std::filesystem,
// whose calls that report through an error code end the program when memory is refused inside them): a
// refused allocation reaches the caller as std::bad_alloc, a failure of the system as std::runtime_error
// naming the path and the reason (authoring/write_file.h).

#include <string>
#include <vector>

namespace authoring {

// Makes the folder `path` and every missing folder above it.
void MakeFolders(const std::string& path);

// The plain files below the folder `folder`, as paths relative to it ("/" between folders), each folder's
// entries in the order the system lists them. Links are not followed.
std::vector<std::string> FilesBelow(const std::string& folder);

// Copies every plain file below the folder `source` to the same path below `target`, making the folders and
// replacing files of the same name.
void CopyFilesBelow(const std::string& source, const std::string& target);

// Removes what `path` names: a file or link, or a folder with everything in it (links inside removed, never
// followed). Nothing to do when it is missing. Allocates nothing, so that what was made before memory ran out
// still goes. False, with errno set, when it stays.
bool RemoveTree(const std::string& path);
// The same for the entry `name` of the open folder `folder` (AT_FDCWD: the working folder); safe in a signal
// handler.
bool RemoveTreeAt(int folder, const char* name);

}  // namespace authoring
