#pragma once
// An open packed archive: opened on its file, read into memory, or handed over as an image in memory. The
// table block is decoded and checked once on opening; lookups walk it by path.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/archive_format.h"

struct PackedArchive {
  ArchiveHeader header;
  uint32_t codePage = 932;
  int fd = -1;               // the archive file, for archives opened from a file
  uint64_t fileSize = 0;     // bytes of the archive file or image
  uint8_t* image = nullptr;  // the whole archive, for archives held in memory
  std::vector<uint8_t> ownedImage;
  std::vector<uint8_t> tableBlock;
  uint64_t currentDirectory = 0;  // offset in the directory table; the root after opening
  std::string path;
  bool noKey = false;
  uint8_t key[ARCHIVE_KEY_SIZE] = {};
  std::string keyString;
  bool inMemory = false;
  bool imageOwnedByCaller = false;
  bool keepEnciphered = false;
  bool decipheredInPlace = false;  // file data of the image was deciphered on opening
  bool loading = false;
  bool isOpen = false;
};

// Each returns 0 on success, -1 on failure (the record is left clear). A null key string means the default.
// The read into memory also fails once a quit signal came (the run ends; the archive stays on disk). A
// refused allocation is no fault of the archive: it throws std::bad_alloc, the record left clear and the
// file closed.
int OpenArchiveOnFile(PackedArchive& archive, const std::string& path, const std::string* keyString);
int OpenArchiveIntoMemory(PackedArchive& archive, const std::string& path, const std::string* keyString,
                          bool async);
int OpenArchiveFromMemory(PackedArchive& archive, uint8_t* image, size_t size, bool copy, bool keepEnciphered,
                          const std::string* keyString, const char* path);
// Frees everything; a caller's image deciphered on opening is enciphered again. Returns 0.
int DisposeArchive(PackedArchive& archive);
// 1 when no load is due. Loads run synchronously here, so this finishes any due one.
int CheckArchiveIdle(PackedArchive& archive);

// Lookup. Paths are in the archive's code page; "/" and "\" separate folders.
int ChangeArchiveDirectory(PackedArchive& archive, std::string_view path, bool restore,
                           ArchiveSearchName* lastName);

struct ArchiveFileFound {
  ArchiveFileRecord record;
  uint64_t directory = 0;  // offset of the folder's directory record
};
std::optional<ArchiveFileFound> FindArchiveFile(PackedArchive& archive, std::string_view path);

struct ArchiveFileInfo {
  uint64_t offset = 0;  // dataStart + dataOffset
  uint64_t size = 0;    // dataSize
};
std::optional<ArchiveFileInfo> GetArchiveFileInfo(PackedArchive& archive, std::string_view path);
const uint8_t* GetArchiveImage(const PackedArchive& archive);

// The key of a file found in the directory at `directory` (offset in the directory table).
void DeriveArchiveFileKey(const PackedArchive& archive, const ArchiveFileRecord& record, uint64_t directory,
                          uint8_t key[ARCHIVE_KEY_SIZE]);
