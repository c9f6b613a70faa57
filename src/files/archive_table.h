#pragma once
// The table of open archives (4096 entries), shared by reference count. Entries are found by the
// upper-cased full path of the archive file. Callers hold the file layer's lock.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

struct PackedArchive;

constexpr int ARCHIVE_TABLE_SIZE = 4096;

struct ArchiveOpenRequest {
  std::string keyPath;   // upper-cased full path: the table's key
  std::string openPath;  // the path to open (its real letter case)
  uint8_t* image = nullptr;
  size_t imageSize = 0;
  bool copy = false;
  bool keepEnciphered = false;
  int hint = -1;
  bool intoMemory = false;
  bool async = false;
};

// The index of the open archive (one more reference) or of a newly opened one (reference count 1); -1.
int OpenOrReuseArchive(const ArchiveOpenRequest& request);
// Closes every archive whose reference count is 0 or less (every archive with `closeAll`); returns the
// number of open archives visited.
int CloseUnusedArchives(bool closeAll);
int FindArchiveByPath(const std::string& keyPath);
int FindArchiveByImage(const uint8_t* image);

PackedArchive* ArchiveAt(int index);
int ArchiveReferenceCount(int index);
void AddArchiveReference(int index);
// Takes one reference away, not below 0.
void ReleaseArchiveReference(int index);
// The result of `work`, run while the caller holds a reference to the archive at `index`: a refused
// allocation in it gives the reference back before it goes on.
template <class Work>
int WithArchiveReference(int index, Work work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    ReleaseArchiveReference(index);
    throw;
  }
}
int OpenArchiveCount();

// The key string used for archives opened from now on; null means the default key string.
void SetArchiveTableKeyString(const std::string* keyString);
