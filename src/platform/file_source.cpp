/*
 * Reads files by path, through the installed opener or, without one, as a stdio stream over a
 * regular file's descriptor. The opener sits in an atomic that is loaded afresh at each open, so a
 * swap affects later opens. The whole-file read uses the same route and sizes the stream before
 * reading it.
 */
#include "platform/file_source.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/open_regular.h"

namespace platform {

namespace {

std::atomic<FileOpener> gOpener{nullptr};

// A plain file, for when no opener is installed.
class PlainFileSource : public FileSource {
 public:
  explicit PlainFileSource(std::FILE* file) : file_(file) {}
  ~PlainFileSource() override { std::fclose(file_); }
  int64_t Read(void* buffer, size_t size) override {
    const size_t n = std::fread(buffer, 1, size, file_);
    // A short count is normal at the end, but a stream error turns even a partial read into -1.
    return std::ferror(file_) ? -1 : int64_t(n);
  }
  int Seek(int64_t offset, int origin) override {
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    return fseeko(file_, off_t(offset), whence) == 0 ? 0 : -1;
  }
  int64_t Tell() override { return int64_t(ftello(file_)); }
  // Seeks to the end and back, which also clears the end flag that AtEnd reports.
  int64_t Size() override {
    const int64_t position = Tell();
    if (position < 0 || Seek(0, 2) != 0) return -1;
    const int64_t size = Tell();
    return Seek(position, 0) == 0 ? size : -1;
  }
  bool AtEnd() override { return std::feof(file_) != 0; }
  bool IsArchived() override { return false; }

 private:
  std::FILE* file_;
};

}  // namespace

FileOpener SetFileOpener(FileOpener opener) { return gOpener.exchange(opener); }

FileOpener GetFileOpener() { return gOpener.load(); }

std::unique_ptr<FileSource> OpenFileSource(std::string_view path) {
  if (FileOpener opener = gOpener.load()) return opener(path);
  const int fd = OpenRegular(std::string(path), O_RDONLY);
  std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (!file) {
    // fdopen takes over the descriptor only on success, so after a failure it must be closed here.
    if (fd >= 0) close(fd);
    return nullptr;
  }
  return std::make_unique<PlainFileSource>(file);
}

bool ReadWholeFileSource(std::string_view path, size_t maxSize, std::vector<uint8_t>& out) {
  out.clear();
  std::unique_ptr<FileSource> source = OpenFileSource(path);
  if (!source) return false;
  const int64_t size = source->Size();
  // Checked before the resize, so an oversized file costs no allocation; exactly maxSize bytes
  // still pass.
  if (size < 0 || uint64_t(size) > maxSize) return false;
  out.resize(size_t(size));
  if (size > 0 && source->Read(out.data(), out.size()) != size) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace platform
