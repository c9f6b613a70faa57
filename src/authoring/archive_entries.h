#pragma once
// The entries of an open packed archive as the packer lists and extracts them: every file and folder, a
// folder before what it holds, named in UTF-8 and in the archive's code page, and each file's data read in
// bounded pieces.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "files/archive_file_decoder.h"
#include "files/archive_format.h"

struct PackedArchive;

namespace authoring {

struct ArchiveEntry {
  std::string path;   // the whole name in the archive's code page, as the reader finds the file
  std::string shown;  // the whole name in UTF-8, "/" between folders
  std::string name;   // the last name in UTF-8
  long parent = -1;   // the index of the folder that holds it; -1 at the top
  size_t depth = 1;   // 1 at the top
  ArchiveFileRecord record{};
  bool IsFolder() const { return IsFolderRecord(record); }
};

// Every entry of the archive (its table was checked when it was opened). 0 with the reason in `error` for a
// damaged record, or a name that would not name one entry below the folder it is extracted into (empty,
// ".", "..", or holding "/" or "\\").
int ListArchiveEntries(const PackedArchive& archive, std::vector<ArchiveEntry>& entries, std::string& error);

// The memory that reading entries one after another uses, kept from one file to the next so that later
// files are read through the same pages (new pages cost far more than decoding into them): the piece handed
// out (also the most stored bytes read at once) and a coded file's decoding buffers. It stays bounded
// whatever the files' sizes: a few pieces and, for an LZ-packed file, twice the farthest copy distance.
struct ArchiveReadSpace {
  explicit ArchiveReadSpace(size_t pieceSize = size_t(1) << 20) : piece(pieceSize) {}
  std::vector<char> piece;
  ArchiveDecodeSpace decoding;
};

// Reads the data of the file `entry` in pieces of at most the space's piece size, each handed to `take` in
// order. 1 when every byte was read and taken; 0 with the reason in `error` when the data is damaged; -1
// when `take` returned false (its caller knows why).
int StreamArchiveEntry(PackedArchive& archive, const ArchiveEntry& entry, ArchiveReadSpace& space,
                       const std::function<bool(const char* bytes, size_t size)>& take, std::string& error);

}  // namespace authoring
