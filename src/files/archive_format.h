#pragma once
// The packed archive format: header, table records, keys, the byte-wise cipher and search names.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr uint16_t ARCHIVE_MAGIC = 0x5844;  // "DX"
constexpr uint16_t ARCHIVE_VERSION = 8;
constexpr size_t ARCHIVE_HEADER_SIZE = 64;
constexpr size_t ARCHIVE_FILE_RECORD_SIZE = 72;
constexpr size_t ARCHIVE_DIRECTORY_RECORD_SIZE = 32;
constexpr uint64_t ARCHIVE_NOT_CODED = ~uint64_t{0};
constexpr uint32_t ARCHIVE_FLAG_NO_KEY = 1;
constexpr uint32_t ARCHIVE_FLAG_RAW_TABLE = 2;
constexpr uint64_t ARCHIVE_ATTRIBUTE_FOLDER = 0x10;
constexpr uint8_t ARCHIVE_HUFFMAN_WHOLE = 255;
constexpr size_t ARCHIVE_KEY_SIZE = 7;
constexpr size_t ARCHIVE_KEY_STRING_MAX = 63;
constexpr size_t ARCHIVE_FILE_KEY_STRING_MAX = 2040;
constexpr size_t ARCHIVE_MAX_NAME_UNITS = 0xFFFF;  // 4-byte units of a search name (a 16-bit count)
constexpr std::string_view ARCHIVE_DEFAULT_KEY_STRING = "QUVMLOTP";

struct ArchiveHeader {
  uint16_t magic = 0;
  uint16_t version = 0;
  uint32_t tableSize = 0;
  uint64_t dataStart = 0;
  uint64_t tableStart = 0;
  uint64_t fileTableOffset = 0;
  uint64_t directoryTableOffset = 0;
  uint32_t codePage = 0;
  uint32_t flags = 0;
  uint8_t huffmanKb = 0;
};

struct ArchiveFileRecord {
  uint64_t nameOffset = 0;
  uint64_t attributes = 0;
  uint64_t creationTime = 0;
  uint64_t lastAccessTime = 0;
  uint64_t lastWriteTime = 0;
  uint64_t dataOffset = 0;
  uint64_t dataSize = 0;
  uint64_t lzSize = ARCHIVE_NOT_CODED;
  uint64_t huffmanSize = ARCHIVE_NOT_CODED;
};

struct ArchiveDirectoryRecord {
  uint64_t selfRecordOffset = 0;
  uint64_t parentOffset = ARCHIVE_NOT_CODED;
  uint64_t entryCount = 0;
  uint64_t firstEntryOffset = 0;
};

ArchiveHeader ReadArchiveHeader(const uint8_t* bytes);  // 64 bytes
void WriteArchiveHeader(const ArchiveHeader& header, uint8_t* bytes);
ArchiveFileRecord ReadArchiveFileRecord(const uint8_t* bytes);  // 72 bytes
void WriteArchiveFileRecord(const ArchiveFileRecord& record, uint8_t* bytes);
ArchiveDirectoryRecord ReadArchiveDirectoryRecord(const uint8_t* bytes);  // 32 bytes
void WriteArchiveDirectoryRecord(const ArchiveDirectoryRecord& record, uint8_t* bytes);

inline bool IsFolderRecord(const ArchiveFileRecord& r) {
  return (r.attributes & ARCHIVE_ATTRIBUTE_FOLDER) != 0;
}

// Where a file's stored data lies and how it is coded.
struct ArchiveStoredLayout {
  bool lz = false;
  bool huffman = false;
  bool partial = false;       // Huffman covers only the first and last K bytes of its input
  uint64_t huffmanInput = 0;  // I: the data size, or the LZ stream size when also LZ-packed
  uint64_t extent = 0;        // K
  uint64_t storedLength = 0;  // bytes at dataStart + dataOffset
};

// The layout of a file record's stored data; false when its sizes are inconsistent or overflow.
bool GetArchiveStoredLayout(const ArchiveFileRecord& record, uint8_t huffmanKb, ArchiveStoredLayout& layout);

// The 7-byte key of a key string (length 0: up to the first zero byte; below 4 bytes: the default key string
// is appended first).
void DeriveArchiveKey(const void* keyString, size_t length, uint8_t key[ARCHIVE_KEY_SIZE]);

// XORs byte i of the buffer with key[(position + i) mod 7].
void XorArchiveData(void* buffer, size_t length, uint64_t position, const uint8_t key[ARCHIVE_KEY_SIZE]);

// A search record: the name with ASCII letters upper-cased, zero padded to 4L bytes, with its checksum.
struct ArchiveSearchName {
  uint16_t units = 0;     // L
  uint16_t checksum = 0;  // 16-bit sum of the name bytes
  std::string padded;     // 4L bytes
};

// Builds the search record of `name` up to its first "/" or "\" (walked in the code page's characters);
// returns the bytes of `name` consumed (the separator not included). False-like 0 with an empty name.
size_t MakeArchiveSearchName(std::string_view name, uint32_t codePage, ArchiveSearchName& out);

// True when a name record (L, checksum, padded name) at `record` (of `available` bytes) equals `name`.
bool ArchiveNameMatches(const uint8_t* record, size_t available, const ArchiveSearchName& name);
