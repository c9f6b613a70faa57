#pragma once
// The files that the platform's loaders read by path (images, movies) come through one replaceable opener,
// so the game's file layer can serve them from archives; without an opener they are plain files.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// A read stream on one file.
class FileSource {
 public:
  virtual ~FileSource() = default;
  // Bytes read (0 at the end), or -1 when the file cannot be read.
  virtual int64_t Read(void* buffer, size_t size) = 0;
  // origin 0 start, 1 current, 2 end. 0, or -1 on failure.
  virtual int Seek(int64_t offset, int origin) = 0;
  virtual int64_t Tell() = 0;
  virtual int64_t Size() = 0;
  // True once a read has hit the end.
  virtual bool AtEnd() = 0;
  virtual bool IsArchived() = 0;
};

// Opens a file by path; null when it is found nowhere.
using FileOpener = std::unique_ptr<FileSource> (*)(std::string_view path);

// Installs the opener that the loaders read through (null: plain files) and returns the previous one.
FileOpener SetFileOpener(FileOpener opener);
FileOpener GetFileOpener();

// Opens a file through the installed opener; null when it does not open.
std::unique_ptr<FileSource> OpenFileSource(std::string_view path);

// The whole file into `out`; false when it does not open, holds more than `maxSize` bytes or cannot be read.
bool ReadWholeFileSource(std::string_view path, size_t maxSize, std::vector<uint8_t>& out);

}  // namespace platform
