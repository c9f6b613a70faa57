#pragma once
// The folder the packer packs, walked by descriptor: each folder is opened beneath its parent with the *at
// calls, so no path length drops an entry. Only folders and regular files are packed, found without
// following links; a link is followed only to a regular file inside the folder. A file is read as one whole
// state of it.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace authoring {

struct PackSourceEntry {
  enum Kind { kFolder, kFile, kSkipped };
  Kind kind = kFile;
  std::string relative;        // "/" between folders, the names as the folder holds them
  std::string why;             // kSkipped: why it is left out
  uint64_t lastWriteTime = 0;  // kFile: the modification time (a Windows file time) when it was found
  dev_t folderDevice = 0;      // the folder that holds the entry
  ino_t folderInode = 0;
};

class PackSource {
 public:
  PackSource() = default;
  ~PackSource();
  PackSource(const PackSource&) = delete;
  PackSource& operator=(const PackSource&) = delete;

  // Opens the folder `path` as the kernel resolves it; false with the reason in `error`.
  bool Open(const std::string& path, std::string& error);

  // Every entry below the folder, each folder's names in byte order and a folder before what it holds. A
  // folder deeper than an archive's reader enters is listed but not entered. False with the reason (the
  // folder's path and the system's) when a folder cannot be read or a regular file found in a listing is
  // another kind of file when it is looked at.
  bool List(std::vector<PackSourceEntry>& entries, std::string& error) const;

  // The bytes of a file entry as one whole state of it: read from its name at least twice and taken when a
  // read saw the same bytes as the one before it, with its size and change time the same before and after
  // (a write through a shared mapping changes neither), up to four reads in all. False with the reason
  // naming it when it cannot be read, is no longer a regular file inside the folder, or no two reads in a
  // row agree.
  bool Read(const PackSourceEntry& entry, std::string& data, std::string& why) const;

 private:
  std::string FullName(const std::string& relative) const;
  int fd_ = -1;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

namespace hooks {
// Tests: called after the first block of each read of a file, with the read's number (0 first).
extern void (*gPackSourceReadStep)(int attempt);
}  // namespace hooks

}  // namespace authoring
