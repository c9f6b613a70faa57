#include "files/archive_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "files/archive_io.h"
#include "files/archive_records.h"
#include "files/codepage_lead_bytes.h"
#include "platform/quit_signal.h"

namespace {

void SetArchiveKey(PackedArchive& archive, const std::string* keyString) {
  archive.keyString = keyString ? *keyString : std::string(ARCHIVE_DEFAULT_KEY_STRING);
  if (archive.keyString.size() > ARCHIVE_KEY_STRING_MAX) archive.keyString.resize(ARCHIVE_KEY_STRING_MAX);
  DeriveArchiveKey(archive.keyString.c_str(), archive.keyString.size(), archive.key);
}

bool ReadHeader(PackedArchive& archive, const uint8_t* bytes, uint64_t size) {
  if (size < ARCHIVE_HEADER_SIZE) return false;
  archive.header = ReadArchiveHeader(bytes);
  if (archive.header.magic != ARCHIVE_MAGIC || archive.header.version != ARCHIVE_VERSION) return false;
  archive.noKey = (archive.header.flags & ARCHIVE_FLAG_NO_KEY) != 0;
  archive.codePage = ValidateArchiveCodePage(archive.header.codePage);
  archive.fileSize = size;
  return true;
}

// The stored table block's place: raw tables are tableSize bytes, packed ones run to the end.
bool StoredTableRange(const PackedArchive& archive, uint64_t& start, uint64_t& length) {
  start = archive.header.tableStart;
  if (start > archive.fileSize) return false;
  length = archive.fileSize - start;
  if (archive.header.flags & ARCHIVE_FLAG_RAW_TABLE) {
    if (archive.header.tableSize > length) return false;
    length = archive.header.tableSize;
  }
  return true;
}

void XorFilesInPlace(PackedArchive& archive, const std::vector<ArchiveFileRef>& files) {
  for (const ArchiveFileRef& ref : files) {
    ArchiveFileRecord r;
    ArchiveStoredLayout layout;
    if (!ReadFileRecordAt(archive, ref.recordOffset, r) ||
        !GetArchiveStoredLayout(r, archive.header.huffmanKb, layout)) {
      continue;
    }
    uint8_t key[ARCHIVE_KEY_SIZE];
    DeriveArchiveFileKey(archive, r, ref.directory, key);
    XorArchiveData(archive.image + archive.header.dataStart + r.dataOffset, size_t(layout.storedLength),
                   r.dataSize, key);
  }
}

// Decodes and checks the table from an image in memory, then deciphers its files in place when asked.
bool FinishImage(PackedArchive& archive, bool decipher) {
  uint64_t start = 0, length = 0;
  if (!StoredTableRange(archive, start, length) ||
      !DecodeArchiveTableBlock(archive, archive.image + start, size_t(length))) {
    return false;
  }
  std::vector<ArchiveFileRef> files;
  if (!CheckArchiveTable(archive, &files)) return false;
  archive.inMemory = true;
  if (decipher && !archive.noKey) {
    XorFilesInPlace(archive, files);
    archive.decipheredInPlace = true;
  }
  return true;
}

int Fail(PackedArchive& archive) {
  if (archive.fd >= 0) close(archive.fd);
  archive = PackedArchive{};
  return -1;
}

// Runs an open; a refused allocation is no fault of the archive: the record is left clear, the file closed,
// and the refusal goes on to the caller.
template <class Attempt>
int LeavingNoTrace(PackedArchive& archive, Attempt attempt) {
  try {
    return attempt();
  } catch (const std::bad_alloc&) {
    Fail(archive);
    throw;
  }
}

bool IsDots(std::string_view component, uint32_t codePage, int dots) {
  const auto* p = reinterpret_cast<const uint8_t*>(component.data());
  size_t pos = 0;
  int count = 0;
  while (pos < component.size()) {
    CodePageChar ch = CodePageCharAt(codePage, p + pos, component.size() - pos);
    if (ch.value != '.') return false;
    pos += ch.length;
    ++count;
  }
  return count == dots;
}

// The entry of `dir` named `name` that is (or is not) a folder.
std::optional<ArchiveFileRecord> FindEntry(const PackedArchive& archive, uint64_t dir,
                                           const ArchiveSearchName& name, bool folder) {
  ArchiveDirectoryRecord d;
  if (!ReadDirectoryRecordAt(archive, dir, d)) return std::nullopt;
  for (uint64_t i = 0; i < d.entryCount; ++i) {
    ArchiveFileRecord r;
    if (!ReadFileRecordAt(archive, d.firstEntryOffset + i * ARCHIVE_FILE_RECORD_SIZE, r)) return std::nullopt;
    if (IsFolderRecord(r) != folder) continue;
    size_t available = 0;
    const uint8_t* record = NameRecordAt(archive, r.nameOffset, available);
    if (record && ArchiveNameMatches(record, available, name)) return r;
  }
  return std::nullopt;
}

// Enters the folders of `path` from `dir`, component by component (characters walked in the archive's code
// page, so a trail byte 0x5C is no separator). False at the first missing folder, whose name goes to
// `failed`.
bool EnterFolders(const PackedArchive& archive, uint64_t& dir, std::string_view path,
                  ArchiveSearchName* failed) {
  const uint32_t cp = archive.codePage;
  const auto* bytes = reinterpret_cast<const uint8_t*>(path.data());
  size_t pos = 0;
  bool first = true;
  while (pos < path.size()) {
    ArchiveSearchName name;
    const size_t n = MakeArchiveSearchName(path.substr(pos), cp, name);
    const std::string_view component = path.substr(pos, n);
    pos += n;
    const bool separatorFollows = pos < path.size();
    if (separatorFollows) pos += CodePageCharAt(cp, bytes + pos, path.size() - pos).length;
    const bool wasFirst = first;
    first = false;
    if (n == 0) {
      if (wasFirst && separatorFollows) dir = 0;
      continue;
    }
    if (IsDots(component, cp, 1)) continue;
    if (IsDots(component, cp, 2)) {
      ArchiveDirectoryRecord d;
      if (dir == 0 || !ReadDirectoryRecordAt(archive, dir, d)) {
        if (failed) *failed = name;
        return false;
      }
      dir = d.parentOffset;
      continue;
    }
    std::optional<ArchiveFileRecord> entry = FindEntry(archive, dir, name, true);
    if (!entry) {
      if (failed) *failed = name;
      return false;
    }
    dir = entry->dataOffset;
  }
  return true;
}

// Where the last component of `path` starts (after its last separator), in the code page's characters.
size_t LastComponentStart(std::string_view path, uint32_t codePage) {
  const auto* p = reinterpret_cast<const uint8_t*>(path.data());
  size_t pos = 0, start = 0;
  while (pos < path.size()) {
    CodePageChar ch = CodePageCharAt(codePage, p + pos, path.size() - pos);
    pos += ch.length;
    if (ch.value == '/' || ch.value == '\\') start = pos;
  }
  return start;
}

// Reads the whole archive into `image` a part at a time, so that a quit signal ends a long read (a large
// archive on a slow disk) within a part's time; false then, as on a read error.
bool ReadImage(int fd, uint8_t* image, uint64_t size) {
  constexpr uint64_t kPart = uint64_t(4) << 20;
  for (uint64_t at = 0; at < size; at += kPart) {
    if (platform::QuitSignal() || !ReadFileAt(fd, at, image + at, size_t(std::min(kPart, size - at))))
      return false;
  }
  return true;
}

// Opens the archive file and sets the key; `size` receives the file's size.
bool OpenArchiveFile(PackedArchive& archive, const std::string& path, const std::string* keyString,
                     uint64_t& size) {
  archive.fd = OpenForReading(path, size);
  if (archive.fd < 0) return false;
  archive.path = path;
  SetArchiveKey(archive, keyString);
  return true;
}

}  // namespace

int OpenArchiveOnFile(PackedArchive& archive, const std::string& path, const std::string* keyString) {
  if (archive.isOpen) return -1;
  return LeavingNoTrace(archive, [&] {
    uint64_t size = 0;
    if (!OpenArchiveFile(archive, path, keyString, size)) return Fail(archive);
    uint8_t head[ARCHIVE_HEADER_SIZE];
    if (size < ARCHIVE_HEADER_SIZE || !ReadFileAt(archive.fd, 0, head, sizeof head) ||
        !ReadHeader(archive, head, size)) {
      return Fail(archive);
    }
    uint64_t start = 0, length = 0;
    if (!StoredTableRange(archive, start, length)) return Fail(archive);
    std::vector<uint8_t> stored(static_cast<size_t>(length));
    if (!ReadFileAt(archive.fd, start, stored.data(), stored.size()) ||
        !DecodeArchiveTableBlock(archive, stored.data(), stored.size()) ||
        !CheckArchiveTable(archive, nullptr)) {
      return Fail(archive);
    }
    archive.currentDirectory = 0;
    archive.isOpen = true;
    return 0;
  });
}

int OpenArchiveIntoMemory(PackedArchive& archive, const std::string& path, const std::string* keyString,
                          bool) {
  if (archive.isOpen) return -1;
  return LeavingNoTrace(archive, [&] {
    uint64_t size = 0;
    if (!OpenArchiveFile(archive, path, keyString, size)) return Fail(archive);
    archive.ownedImage.resize(size_t(size));
    archive.image = archive.ownedImage.data();
    if (!ReadImage(archive.fd, archive.image, size) || !ReadHeader(archive, archive.image, size)) {
      return Fail(archive);
    }
    // The load is synchronous: the file read is done, so the in-place deciphering follows at once.
    close(archive.fd);
    archive.fd = -1;
    archive.loading = true;
    if (!FinishImage(archive, true)) return Fail(archive);
    archive.loading = false;
    archive.isOpen = true;
    return 0;
  });
}

int OpenArchiveFromMemory(PackedArchive& archive, uint8_t* image, size_t size, bool copy, bool keepEnciphered,
                          const std::string* keyString, const char* path) {
  if (archive.isOpen || !image) return -1;
  return LeavingNoTrace(archive, [&] {
    if (copy) {
      archive.ownedImage.assign(image, image + size);
      archive.image = archive.ownedImage.data();
    } else {
      archive.image = image;
      archive.imageOwnedByCaller = true;
    }
    archive.path = path ? path : "";
    SetArchiveKey(archive, keyString);
    archive.keepEnciphered = keepEnciphered;
    if (!ReadHeader(archive, archive.image, size)) return Fail(archive);
    archive.codePage = 932;
    if (!FinishImage(archive, !keepEnciphered)) {
      archive.decipheredInPlace = false;
      return Fail(archive);
    }
    archive.isOpen = true;
    return 0;
  });
}

int DisposeArchive(PackedArchive& archive) {
  if (archive.imageOwnedByCaller && archive.decipheredInPlace) {
    std::vector<ArchiveFileRef> files;
    if (CheckArchiveTable(archive, &files)) XorFilesInPlace(archive, files);  // restores the stored bytes
  }
  if (archive.fd >= 0) close(archive.fd);
  archive = PackedArchive{};
  return 0;
}

int CheckArchiveIdle(PackedArchive& archive) {
  archive.loading = false;
  return 1;
}

int ChangeArchiveDirectory(PackedArchive& archive, std::string_view path, bool restore,
                           ArchiveSearchName* lastName) {
  const uint64_t start = archive.currentDirectory;
  uint64_t dir = start;
  if (EnterFolders(archive, dir, path, lastName)) {
    archive.currentDirectory = dir;
    return 0;
  }
  archive.currentDirectory = restore ? start : dir;
  return -1;
}

std::optional<ArchiveFileFound> FindArchiveFile(PackedArchive& archive, std::string_view path) {
  const size_t split = LastComponentStart(path, archive.codePage);
  uint64_t dir = archive.currentDirectory;
  if (!EnterFolders(archive, dir, path.substr(0, split), nullptr)) return std::nullopt;
  const std::string_view name = path.substr(split);
  if (name.empty() || IsDots(name, archive.codePage, 1) || IsDots(name, archive.codePage, 2))
    return std::nullopt;
  ArchiveSearchName search;
  MakeArchiveSearchName(name, archive.codePage, search);
  std::optional<ArchiveFileRecord> r = FindEntry(archive, dir, search, false);
  if (!r) return std::nullopt;
  return ArchiveFileFound{*r, dir};
}

std::optional<ArchiveFileInfo> GetArchiveFileInfo(PackedArchive& archive, std::string_view path) {
  std::optional<ArchiveFileFound> found = FindArchiveFile(archive, path);
  if (!found) return std::nullopt;
  return ArchiveFileInfo{archive.header.dataStart + found->record.dataOffset, found->record.dataSize};
}

const uint8_t* GetArchiveImage(const PackedArchive& archive) {
  return archive.inMemory ? archive.image : nullptr;
}

void DeriveArchiveFileKey(const PackedArchive& archive, const ArchiveFileRecord& record, uint64_t directory,
                          uint8_t key[ARCHIVE_KEY_SIZE]) {
  // The key string, then the names up the folders, cut at the longest key string: built on the stack, so
  // that deciphering in place and opening a stream need no memory (a refusal never leaves an image half
  // deciphered).
  char s[ARCHIVE_FILE_KEY_STRING_MAX + 1];
  size_t length = 0;
  const auto append = [&](std::string_view part) {
    const size_t n = std::min(part.size(), ARCHIVE_FILE_KEY_STRING_MAX - length);
    std::memcpy(s + length, part.data(), n);
    length += n;
  };
  append(archive.keyString);
  append(SearchNameOf(archive, record));
  uint64_t dir = directory;
  for (int depth = 0; dir != 0 && depth <= ARCHIVE_MAX_FOLDER_DEPTH; ++depth) {
    ArchiveDirectoryRecord d;
    ArchiveFileRecord self;
    if (!ReadDirectoryRecordAt(archive, dir, d) || !ReadFileRecordAt(archive, d.selfRecordOffset, self))
      break;
    append(SearchNameOf(archive, self));
    dir = d.parentOffset;
  }
  s[length] = '\0';  // an empty key string is read up to its end
  DeriveArchiveKey(s, length, key);
}
