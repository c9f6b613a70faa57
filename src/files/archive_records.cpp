/*
 * Decodes an archive's stored table block, reads records and names out of it by offset, and checks
 * the whole folder tree. DecodeArchiveTableBlock has to run first, since the readers and the check
 * work on archive.tableBlock and the table offsets in the header. CheckArchiveTable walks the
 * folders from the root with an explicit stack and puts their entries through the same bounded
 * readers. A bad offset gives false, null or an empty view. Returned pointers and views point into
 * tableBlock and hold only while it is unchanged.
 */
#include "files/archive_records.h"

#include <cstring>
#include <unordered_set>

#include "files/archive_reader.h"
#include "files/codepage_lead_bytes.h"
#include "files/huffman_decode.h"
#include "files/lz_decode.h"

namespace {

// True when [offset, offset + length) lies inside [0, size).
bool Inside(uint64_t offset, uint64_t length, uint64_t size) {
  // Testing offset first keeps size - offset from wrapping, and no sum is formed that could
  // overflow. With size 10, offset 8 and length 4, only 2 bytes remain, so the answer is false;
  // offset 10 with length 0 is accepted.
  return offset <= size && length <= size - offset;
}

bool IsZeroUnit(const uint8_t* p, size_t unit) {
  for (size_t i = 0; i < unit; ++i) {
    if (p[i]) return false;
  }
  return true;
}

// Length in bytes of the zero-terminated text at `p` (in code units), or -1 when no terminator is inside.
int64_t TerminatedLength(const uint8_t* p, size_t available, size_t unit) {
  // Advances by whole units, so two zero bytes that belong to neighbouring two-byte units are not
  // taken for a terminator. A tail shorter than one unit is not looked at.
  for (size_t i = 0; i + unit <= available; i += unit) {
    if (IsZeroUnit(p + i, unit)) return int64_t(i);
  }
  return -1;
}

bool NameIsValid(const PackedArchive& archive, uint64_t offset) {
  size_t available = 0;
  const uint8_t* p = NameRecordAt(archive, offset, available);
  if (!p) return false;
  // The first two bytes, low byte first, count the four-byte groups of the search name, which
  // starts after a four-byte head. A count of 3 gives 4 + 12 = 16, so the display name starts at
  // byte 16.
  const uint64_t searchBytes = 4 + 4 * uint64_t(p[0] | p[1] << 8);
  if (searchBytes > available) return false;
  return TerminatedLength(p + searchBytes, available - searchBytes, CodeUnitSize(archive.codePage)) >= 0;
}

// Decoded sizes a file claims must be reachable from its stored sizes, so nothing huge is allocated.
bool FileSizesAreSound(const PackedArchive& archive, const ArchiveFileRecord& r) {
  ArchiveStoredLayout layout;
  if (!GetArchiveStoredLayout(r, archive.header.huffmanKb, layout)) return false;
  if (r.dataSize == 0) return true;
  if (archive.header.dataStart > UINT64_MAX - r.dataOffset) return false;
  if (!Inside(archive.header.dataStart + r.dataOffset, layout.storedLength, archive.fileSize)) return false;
  if (layout.lz && r.dataSize > MaxArchiveLzDecodedSize(r.lzSize)) return false;
  if (layout.huffman) {
    const uint64_t coded = layout.partial ? 2 * layout.extent : layout.huffmanInput;
    if (coded > MaxArchiveHuffmanDecodedSize(r.huffmanSize)) return false;
  }
  return true;
}

// A folder found but not yet checked; parent is the folder whose entry led to it, to be compared
// with the parentOffset in its own record.
struct PendingFolder {
  uint64_t directory;
  uint64_t parent;
  int depth;
};

}  // namespace

bool ReadFileRecordAt(const PackedArchive& archive, uint64_t offset, ArchiveFileRecord& record) {
  const uint64_t size = archive.tableBlock.size();
  const uint64_t base = archive.header.fileTableOffset;
  if (base > size || !Inside(offset, ARCHIVE_FILE_RECORD_SIZE, size - base)) return false;
  record = ReadArchiveFileRecord(archive.tableBlock.data() + base + offset);
  return true;
}

bool ReadDirectoryRecordAt(const PackedArchive& archive, uint64_t offset, ArchiveDirectoryRecord& record) {
  const uint64_t size = archive.tableBlock.size();
  const uint64_t base = archive.header.directoryTableOffset;
  if (base > size || !Inside(offset, ARCHIVE_DIRECTORY_RECORD_SIZE, size - base)) return false;
  record = ReadArchiveDirectoryRecord(archive.tableBlock.data() + base + offset);
  return true;
}

const uint8_t* NameRecordAt(const PackedArchive& archive, uint64_t offset, size_t& available) {
  const uint64_t size = archive.tableBlock.size();
  // Four bytes are guaranteed on success, which lets the callers read the count and subtract 4
  // from available without wrapping.
  if (!Inside(offset, 4, size)) return nullptr;
  available = size_t(size - offset);
  return archive.tableBlock.data() + offset;
}

std::string_view SearchNameOf(const PackedArchive& archive, const ArchiveFileRecord& record) {
  size_t available = 0;
  const uint8_t* p = NameRecordAt(archive, record.nameOffset, available);
  if (!p) return {};
  const size_t bytes = std::min<size_t>(4 * size_t(p[0] | p[1] << 8), available - 4);
  const auto* name = reinterpret_cast<const char*>(p + 4);
  return std::string_view(name, strnlen(name, bytes));
}

std::string_view SearchNameTrimmed(const PackedArchive& archive, const ArchiveFileRecord& record) {
  size_t available = 0;
  const uint8_t* p = NameRecordAt(archive, record.nameOffset, available);
  if (!p) return {};
  size_t bytes = std::min<size_t>(4 * size_t(p[0] | p[1] << 8), available - 4);
  const size_t unit = CodeUnitSize(archive.codePage);
  // Whole units only, so that the trim below compares aligned units: with two-byte units, 8 bytes
  // ending in four zero bytes become 4, while a lone zero byte inside a unit stays.
  bytes -= bytes % unit;
  while (bytes >= unit && IsZeroUnit(p + 4 + bytes - unit, unit)) bytes -= unit;
  return std::string_view(reinterpret_cast<const char*>(p + 4), bytes);
}

std::string_view DisplayNameOf(const PackedArchive& archive, const ArchiveFileRecord& record) {
  size_t available = 0;
  const uint8_t* p = NameRecordAt(archive, record.nameOffset, available);
  if (!p) return {};
  const size_t searchBytes = 4 + 4 * size_t(p[0] | p[1] << 8);
  if (searchBytes > available) return {};
  int64_t length = TerminatedLength(p + searchBytes, available - searchBytes, CodeUnitSize(archive.codePage));
  if (length < 0) return {};
  return std::string_view(reinterpret_cast<const char*>(p + searchBytes), size_t(length));
}

bool CheckArchiveTable(const PackedArchive& archive, std::vector<ArchiveFileRef>* files) {
  const uint64_t tableSize = archive.tableBlock.size();
  if (archive.header.fileTableOffset > tableSize) return false;
  ArchiveDirectoryRecord root;
  if (!ReadDirectoryRecordAt(archive, 0, root)) return false;
  // The root is entered beforehand, so an entry that points back to offset 0 is refused like any
  // other folder reached twice.
  std::unordered_set<uint64_t> seen = {0};
  std::vector<PendingFolder> pending = {{0, ARCHIVE_NOT_CODED, 0}};
  while (!pending.empty()) {
    const PendingFolder folder = pending.back();
    pending.pop_back();
    ArchiveDirectoryRecord dir;
    if (!ReadDirectoryRecordAt(archive, folder.directory, dir)) return false;
    if (folder.directory != 0) {
      ArchiveFileRecord self;
      if (dir.parentOffset != folder.parent || !ReadFileRecordAt(archive, dir.selfRecordOffset, self) ||
          !NameIsValid(archive, self.nameOffset)) {
        return false;
      }
    }
    const uint64_t entriesRoom = tableSize - archive.header.fileTableOffset;
    // Dividing the room left instead of multiplying entryCount keeps a huge count from overflowing
    // and passing the test.
    if (dir.firstEntryOffset > entriesRoom ||
        dir.entryCount > (entriesRoom - dir.firstEntryOffset) / ARCHIVE_FILE_RECORD_SIZE) {
      return false;
    }
    for (uint64_t i = 0; i < dir.entryCount; ++i) {
      const uint64_t recordOffset = dir.firstEntryOffset + i * ARCHIVE_FILE_RECORD_SIZE;
      ArchiveFileRecord r;
      if (!ReadFileRecordAt(archive, recordOffset, r) || !NameIsValid(archive, r.nameOffset)) return false;
      if (IsFolderRecord(r)) {
        ArchiveDirectoryRecord child;
        // The root has depth 0, so depth 256 is accepted and 257 refused. The insert fails for an
        // offset met before, which rules out cycles and folders shared by two parents and so makes
        // the walk end.
        if (folder.depth + 1 > ARCHIVE_MAX_FOLDER_DEPTH ||
            !ReadDirectoryRecordAt(archive, r.dataOffset, child) || !seen.insert(r.dataOffset).second) {
          return false;
        }
        pending.push_back({r.dataOffset, folder.directory, folder.depth + 1});
      } else {
        if (!FileSizesAreSound(archive, r)) return false;
        if (files && r.dataSize != 0) files->push_back({recordOffset, folder.directory});
      }
    }
  }
  return true;
}

bool DecodeArchiveTableBlock(PackedArchive& archive, const uint8_t* stored, size_t storedSize) {
  const uint32_t tableSize = archive.header.tableSize;
  if (archive.header.flags & ARCHIVE_FLAG_RAW_TABLE) {
    if (storedSize < tableSize) return false;
    archive.tableBlock.assign(stored, stored + tableSize);
    if (!archive.noKey) XorArchiveData(archive.tableBlock.data(), tableSize, 0, archive.key);
    return true;
  }
  std::vector<uint8_t> coded(stored, stored + storedSize);
  if (!archive.noKey) XorArchiveData(coded.data(), coded.size(), 0, archive.key);
  // Without an output buffer the call yields the decoded size, which is checked against what
  // storedSize can produce before anything is allocated for it. A negative result fails the first
  // test, ahead of the cast to unsigned.
  const int64_t lzSize = DecodeArchiveHuffman(coded.data(), coded.size(), nullptr, 0);
  if (lzSize < int64_t(ARCHIVE_LZ_HEAD_SIZE) || uint64_t(lzSize) > MaxArchiveHuffmanDecodedSize(storedSize) ||
      tableSize > MaxArchiveLzDecodedSize(uint64_t(lzSize))) {
    return false;
  }
  std::vector<uint8_t> lz(static_cast<size_t>(lzSize));
  if (DecodeArchiveHuffman(coded.data(), coded.size(), lz.data(), lz.size()) != lzSize) return false;
  // The LZ head must announce tableSize before that much is allocated.
  if (DecodeArchiveLz(lz.data(), lz.size(), nullptr, 0) != int64_t(tableSize)) return false;
  archive.tableBlock.resize(tableSize);
  return DecodeArchiveLz(lz.data(), lz.size(), archive.tableBlock.data(), tableSize) == int64_t(tableSize);
}
