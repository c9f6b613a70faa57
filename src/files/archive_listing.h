#pragma once
// Folder listings inside an archive, with the archive's own wildcard rules: "?" is any one character and a
// "*" that does not end the pattern skips to the first occurrence of the next pattern character only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct PackedArchive;

struct FindDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

struct FindData {
  std::string name;  // UTF-8
  bool folder = false;
  uint64_t size = 0;
  FindDateTime creationTime;   // local time
  FindDateTime lastWriteTime;  // local time
};

struct ArchiveFindHandle {
  PackedArchive* archive = nullptr;
  std::string pattern;  // upper-cased, in the archive's code page
  uint64_t directory = 0;
  uint64_t next = 0;  // next entry to examine; entryCount is ".", entryCount + 1 is ".."
};

// `pattern` is in the archive's code page ("Picture/*.PNG"). Null when the folder is missing or nothing
// matches.
std::unique_ptr<ArchiveFindHandle> FindFirstInArchive(PackedArchive& archive, std::string_view pattern,
                                                      FindData& data);
// 0 with the next match, -1 when there is none.
int FindNextInArchive(ArchiveFindHandle& handle, FindData& data);

// The matching rule on its own (both texts in the same code page, already upper-cased).
bool ArchivePatternMatches(std::string_view pattern, std::string_view name, uint32_t codePage);

// A Windows file time (100-ns units since 1601) as local date and time; 0 gives all zeros.
FindDateTime FileTimeToLocal(uint64_t fileTime);
