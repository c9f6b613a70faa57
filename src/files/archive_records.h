#pragma once
// Bounded access to the decoded table block of an open archive, and the one-time check of the whole tree
// on opening. After CheckArchiveTable succeeds, every record reachable from the root lies inside the table,
// every name is terminated inside it, folders form a tree (no cycles, bounded depth) whose parent links
// point back up, and every file's stored data lies inside the archive.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/archive_format.h"

struct PackedArchive;

constexpr int ARCHIVE_MAX_FOLDER_DEPTH = 256;

bool ReadFileRecordAt(const PackedArchive& archive, uint64_t offset, ArchiveFileRecord& record);
bool ReadDirectoryRecordAt(const PackedArchive& archive, uint64_t offset, ArchiveDirectoryRecord& record);
// The name record at a name-table offset, with the table bytes that follow it; null when out of range.
const uint8_t* NameRecordAt(const PackedArchive& archive, uint64_t offset, size_t& available);

// The entry's search name bytes up to the first zero byte (as the file key string uses it).
std::string_view SearchNameOf(const PackedArchive& archive, const ArchiveFileRecord& record);
// The entry's search name without its padding (trailing zero code units removed).
std::string_view SearchNameTrimmed(const PackedArchive& archive, const ArchiveFileRecord& record);
// The entry's display name (its own letter case) without the terminator.
std::string_view DisplayNameOf(const PackedArchive& archive, const ArchiveFileRecord& record);

struct ArchiveFileRef {
  uint64_t recordOffset;
  uint64_t directory;
};
// Checks the table as described above, and lists every file with data (for in-place deciphering).
bool CheckArchiveTable(const PackedArchive& archive, std::vector<ArchiveFileRef>* files);

// Decodes a stored table block (packed or raw, enciphered unless noKey) into archive.tableBlock.
bool DecodeArchiveTableBlock(PackedArchive& archive, const uint8_t* stored, size_t storedSize);
