#pragma once
// A read stream on one game file, archived or plain: what the platform's image, sound and font loaders
// read through.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class FileStream {
 public:
  virtual ~FileStream() = default;
  // Bytes read (0 at the end), or -1 when the file cannot be read (damaged archived data).
  virtual int64_t Read(void* buffer, size_t size) = 0;
  // origin 0 start, 1 current, 2 end; the position is clamped to the file. 0, or -1 on failure.
  virtual int Seek(int64_t offset, int origin) = 0;
  virtual int64_t Tell() = 0;
  virtual int64_t Size() = 0;
  // True once a read has hit the end.
  virtual bool AtEnd() = 0;
  virtual bool IsArchived() = 0;
};

// Opens a game file through the archive-aware file layer; null when it is found nowhere.
std::unique_ptr<FileStream> OpenFileStream(std::string_view path);
