#pragma once
// Whole-file reads: game files through the archive-aware file layer, and plain files straight from disk.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The largest file read into memory whole.
constexpr int64_t MAX_WHOLE_FILE_SIZE = int64_t(1) << 30;

// Reads a game file (from an archive or the plain file, as the file layer finds it) into `out`: the data
// files, and every file whose name a game or its data gave (texts, images, sounds, CSV files, maps). Opened
// through `ArchiveFileOpenContained`, so a name that climbs or a link that leads out of the game folder reads
// nothing. False when it cannot be opened or read, or is larger than MAX_WHOLE_FILE_SIZE.
bool ReadGameNamedFile(const std::string& path, std::vector<uint8_t>& out);

// Whether the file layer finds a file that a game named (in an archive or on disk), reading nothing and
// reporting nothing; false where `ReadGameNamedFile` would read nothing for the name's place.
bool GameFileExists(const std::string& path);

// Reads the regular file open as `fd` whole and closes it; false for -1.
bool ReadWholeDescriptor(int fd, std::vector<uint8_t>& out);

// Reads a plain file below the game folder, refused as `OpenContained` (files/contained_path.h) refuses it.
bool ReadWholeContainedFile(const std::string& gameFolder, std::string_view relative,
                            std::vector<uint8_t>& out);
