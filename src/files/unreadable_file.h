#pragma once
// Why a game file that could not be read is not there for the game: a missing file says nothing more, one
// that may not be read (or a folder on its way, or the archive that stands for a missing folder) is named
// with the system's reason, so that a box never calls a file missing that is only closed to the player.

#include <string>
#include <string_view>

// "\r\n\r\nCannot open NAME: REASON" for the first name on the way to `relative` below `gameFolder` that
// does not open for another reason than a missing name: the game folder, each folder down (a missing one
// stands for its archive, its name plus `extension`), then `relative` itself (a folder when it ends in "/").
// Empty when each opens or the first that does not is missing.
std::string UnreadableLine(const std::string& gameFolder, std::string_view relative,
                           const std::string& extension);
// The same for a file's full path below the game folder (gZereFolder), with the archive extension in use;
// empty for a path elsewhere.
std::string UnreadableFileLine(const std::string& path);
