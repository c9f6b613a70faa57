/*
 * Walks an opened archive's directory records into one flat list, and reads a listed file back
 * piece by piece. Listing recurses into a folder as soon as its entry is appended, so its contents
 * follow it directly and parents can be plain indexes into the list. Streaming uses a listed entry
 * again: its code-page path opens the file, its record gives the number of bytes to read, and its
 * UTF-8 name goes into errors.
 */
#include "authoring/archive_entries.h"

#include <algorithm>
#include <optional>

#include "files/archive_reader.h"
#include "files/archive_records.h"
#include "files/archive_stream.h"
#include "files/codepage_lead_bytes.h"
#include "files/iconv_core.h"

namespace authoring {
namespace {

// "/" in the archive's code page (two or four bytes in the wide ones).
std::string Separator(uint32_t codePage) {
  uint8_t unit[4];
  return std::string(reinterpret_cast<const char*>(unit), WriteCodeUnit(codePage, '/', unit));
}

// Expects the UTF-8 name, where these bytes can only be the separators themselves; in Shift-JIS
// the second byte of a character can equal a backslash.
bool IsOneName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

struct Collector {
  const PackedArchive& archive;
  std::vector<ArchiveEntry>& entries;
  std::string& error;
  std::string separator;

  bool Add(uint64_t directory, long parent) {
    ArchiveDirectoryRecord d;
    if (!ReadDirectoryRecordAt(archive, directory, d)) return error = "damaged directory record", false;
    for (uint64_t i = 0; i < d.entryCount; ++i) {
      ArchiveEntry e;
      if (!ReadFileRecordAt(archive, d.firstEntryOffset + i * ARCHIVE_FILE_RECORD_SIZE, e.record))
        return error = "damaged file record", false;
      const std::string_view own = DisplayNameOf(archive, e.record);
      ConvertCodePageToUtf8(archive.codePage, own, e.name);
      // Looked up again for each entry, since appending can reallocate the list and leave an older
      // pointer dangling.
      const ArchiveEntry* above = parent < 0 ? nullptr : &entries[size_t(parent)];
      e.path = above ? above->path + separator + std::string(own) : std::string(own);
      e.shown = above ? above->shown + "/" + e.name : e.name;
      if (!IsOneName(e.name)) return error = "unsafe name in the archive: " + e.shown, false;
      e.parent = parent;
      e.depth = above ? above->depth + 1 : 1;
      const bool folder = e.IsFolder();
      // Taken before the move below; for a folder this is the offset of its own directory record.
      const uint64_t inner = e.record.dataOffset;
      entries.push_back(std::move(e));
      if (folder && !Add(inner, long(entries.size() - 1))) return false;
    }
    return true;
  }
};

}  // namespace

int ListArchiveEntries(const PackedArchive& archive, std::vector<ArchiveEntry>& entries, std::string& error) {
  Collector c{archive, entries, error, Separator(archive.codePage)};
  return c.Add(0, -1) ? 1 : 0;
}

int StreamArchiveEntry(PackedArchive& archive, const ArchiveEntry& entry, ArchiveReadSpace& space,
                       const std::function<bool(const char* bytes, size_t size)>& take, std::string& error) {
  PackedArchiveStream s;
  if (OpenArchiveStream(s, archive, entry.path, false) != 0) {
    error = "cannot open " + entry.shown + " in the archive";
    return 0;
  }
  std::vector<char>& buffer = space.piece;
  // A coded file is decoded as it is read rather than whole, as the stream would.
  std::optional<ArchiveFileDecoder> decoder;
  if (s.packed) decoder.emplace(s, space.decoding, buffer.size());
  int result = 1;
  // With 1 MiB pieces, a 2.5 MiB file makes three rounds, the last of 0.5 MiB; an empty file makes
  // none and succeeds without calling `take`.
  for (uint64_t left = entry.record.dataSize; left > 0 && result == 1;) {
    const size_t piece = size_t(std::min<uint64_t>(left, buffer.size()));
    uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    if (decoder ? !decoder->Read(bytes, piece) : ReadArchiveStream(s, bytes, piece) != int64_t(piece)) {
      error = "damaged data in " + entry.shown;
      result = 0;
    } else if (!take(buffer.data(), piece)) {
      // Leaves `error` untouched and ends the loop, so the stream is still closed below.
      result = -1;
    }
    left -= piece;
  }
  CloseArchiveStream(s);
  return result;
}

}  // namespace authoring
