/*
 * Wraps a file-layer handle in the platform's stream interface: the stream owns the handle from a
 * successful open until its destructor closes it, and the read position lives in the handle, not
 * here.
 */
#include "files/file_stream.h"

#include <new>

#include "files/file_layer.h"

namespace {

// A stream over one file-layer handle.
class FileLayerStream : public FileStream {
 public:
  explicit FileLayerStream(uint32_t handle) : handle_(handle) {}
  ~FileLayerStream() override { ArchiveFileClose(handle_); }

  int64_t Read(void* buffer, size_t size) override { return ArchiveFileRead(buffer, 1, size, handle_); }
  int Seek(int64_t offset, int origin) override { return ArchiveFileSeek(handle_, offset, origin); }
  int64_t Tell() override { return ArchiveFileTell(handle_); }
  int64_t Size() override {
    // The size is found by moving to the end, so the old position is put back: at byte 10 of 100
    // this returns 100 and the next read still starts at 10.
    const int64_t position = ArchiveFileTell(handle_);
    ArchiveFileSeek(handle_, 0, 2);
    const int64_t size = ArchiveFileTell(handle_);
    ArchiveFileSeek(handle_, position, 0);
    return size;
  }
  bool AtEnd() override { return ArchiveFileAtEnd(handle_) != 0; }
  bool IsArchived() override { return ArchiveFileIsArchived(handle_) == 1; }

 private:
  uint32_t handle_;
};

}  // namespace

std::unique_ptr<FileStream> OpenFileStream(std::string_view path) {
  const uint32_t handle = ArchiveFileOpen(path);
  // Handle 0 means nothing was opened, so no stream holds it.
  if (handle == 0) return nullptr;
  try {
    return std::make_unique<FileLayerStream>(handle);
  } catch (const std::bad_alloc&) {  // the refusal goes on, the file closed
    ArchiveFileClose(handle);
    throw;
  }
}
