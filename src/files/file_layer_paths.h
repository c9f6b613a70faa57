#pragma once
// Paths for the file layer: full paths with "/" separators, upper-cased keys, and the case-insensitive
// lookup of names under the game folder (games are made on Windows, where names ignore case).

#include <sys/stat.h>

#include <string>
#include <string_view>

// The absolute form of `path` against `base` (a folder of this system, taken as it is: only "/" separates
// its names; relative to the process's current folder, which is also the base when it is empty). In `path`
// "\" separates as "/" does, "." is dropped and ".." takes the name before it away. A `path` that names a
// folder (NamesFolder) gives a result ending in "/", which no file open takes for a file.
std::string MakeFullPath(std::string_view path, const std::string& base);

// True when the last name of `path` ("/" and "\" separate) is empty, "." or "..": the path names a folder,
// never a file (Data/, Data\, Data/. and Data// all name the folder Data). False for an empty path.
bool NamesFolder(std::string_view path);

// ASCII letters upper-cased, other bytes unchanged.
std::string UpperAscii(std::string_view text);

// The real name in the open folder `folder` that equals `name` with ASCII letters compared without case (its
// status, links not followed, in `found` when given), or an empty text. Folder listings are cached, but a
// listing answers only when it was read at least one timestamp tick after the folder last changed, and a name
// it gives is looked at before it is returned: a stale listing costs a new reading, never a wrong answer.
std::string MatchNameInFolder(int folder, const std::string& name, struct stat* found = nullptr);
