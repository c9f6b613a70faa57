// The open-file table of the file layer and the operations on its handles.

#include "files/file_layer.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include "files/archive_reader.h"
#include "files/archive_stream.h"
#include "files/archive_table.h"
#include "files/contained_path.h"
#include "files/file_layer_paths.h"
#include "files/file_layer_state.h"
#include "platform/log.h"
#include "platform/open_regular.h"

namespace {

// One open file. `archived` decides which fields count: `archiveIndex` and `stream` for a file in
// an archive, `fd` and `atEnd` for a plain one.
struct OpenFile {
  bool archived = false;
  int fd = -1;  // plain files
  int archiveIndex = -1;
  PackedArchiveStream stream;
  bool atEnd = false;  // plain files
};

// The array never grows and each record lies on the heap, so a pointer from Lookup stays good
// while other handles open and close.
std::array<std::unique_ptr<OpenFile>, MAX_OPEN_FILES> gOpenFiles;
int gOpenFileCount = 0;
// Only a lower bound: the entry at this index may itself be in use, so an open still searches
// upward from it.
int gLowestFree = 0;  // no entry below this index is empty

// All four top bits must be set, so 0, the failed open, is refused. 0xF0000005 gives index 5;
// 0xF0008000 gives 32768, which is past the table. Takes no lock, so a handle must not be closed
// while another thread still uses it.
OpenFile* Lookup(uint32_t handle) {
  if ((handle & FILE_HANDLE_FLAG) != FILE_HANDLE_FLAG) return nullptr;
  const uint32_t index = handle & ~FILE_HANDLE_FLAG;
  return index < uint32_t(MAX_OPEN_FILES) ? gOpenFiles[index].get() : nullptr;
}

bool OpenArchived(OpenFile& f, std::string_view path, bool async, bool contained, ContainedName* walked) {
  int index = -1;
  std::string inner;
  if (ResolveArchivePathLocked(path, index, inner, walked) != 0) return false;
  PackedArchive* archive = ArchiveAt(index);
  if (WithArchiveReference(index, [&] {
        return !archive || (contained && !ArchiveContained(*archive)) ||
               OpenArchiveStream(f.stream, *archive, inner, async) != 0;
      })) {
    // Resolving the path took a reference to the archive. A failed open gives it back here; after
    // a successful one the record holds it until CloseRecord.
    ReleaseArchiveReference(index);
    return false;
  }
  f.archived = true;
  f.archiveIndex = index;
  return true;
}

// Every name below the game folder is opened beneath it; one outside it only when it is the runtime's own
// path (the platform loaders'), never a game's, and then by its exact name. A name the archive search has
// walked already is opened where that walk left it.
int OpenPlainDescriptor(std::string_view path, bool contained, const ContainedName& walked) {
  std::string folder, relative;
  if (NameBelowGameFolder(path, folder, relative)) {
    return walked ? OpenResolved(walked, O_RDONLY) : OpenContained(folder, relative, O_RDONLY);
  }
  if (contained || HasParentStep(path)) return -1;
  return platform::OpenRegular(FileLayerFullPath(path), O_RDONLY);
}

bool OpenPlain(OpenFile& f, std::string_view path, bool contained, const ContainedName& walked = {}) {
  const int fd = OpenPlainDescriptor(path, contained, walked);
  if (fd < 0) return false;
  struct stat st;
  // Opening a folder read-only succeeds too, so the type is checked here, on the descriptor
  // itself, so that the file checked is the one later read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  f.fd = fd;
  return true;
}

// Gives back what the open took but leaves the table entry, the count and the lowest free index to
// the caller.
void CloseRecord(OpenFile& f) {
  if (f.archived) {
    ReleaseArchiveReference(f.archiveIndex);
    CloseArchiveStream(f.stream);
  } else if (f.fd >= 0) {
    close(f.fd);
  }
}

// Repeats short reads until the request is filled or the file ends. Asking for 10 bytes of a
// 4-byte file gives 4 with `atEnd` still false; the next read gives 0 and sets it.
int64_t ReadPlain(OpenFile& f, void* buffer, size_t bytes) {
  size_t done = 0;
  while (done < bytes) {
    ssize_t n = read(f.fd, static_cast<char*>(buffer) + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) {
      // As archived streams do: only a read that finds nothing left sets the end test.
      if (done == 0) f.atEnd = true;
      break;
    }
    done += size_t(n);
  }
  return int64_t(done);
}

uint32_t OpenRecord(std::string_view path, bool async, bool contained) {
  // A name in folder form (Data/Zere.dat/, Data\Zere.dat\ or Data/Zere.dat/.) names a folder: no file is
  // opened for it.
  if (NamesFolder(path)) return 0;
  std::lock_guard<std::mutex> lock(FileLayerLock());
  StartFileLayerIfNeeded();
  if (gOpenFileCount >= MAX_OPEN_FILES) {
    platform::LogLine("同時に開けるファイルの数が限界を超えました\n");
    return 0;
  }
  // The count check above guarantees an empty entry, and none lies below gLowestFree, so this
  // search stops inside the table.
  int index = gLowestFree;
  while (gOpenFiles[size_t(index)]) ++index;
  // Plain new (not the nothrow form), so a program that replaces operator new pairs it with its delete.
  std::unique_ptr<OpenFile> f;
  try {
    f = std::make_unique<OpenFile>();
  } catch (const std::bad_alloc&) {
    platform::LogLine("ファイルの情報を格納するメモリの確保に失敗しました\n");
    return 0;
  }
  const FileLayerState& s = GetFileLayerState();
  bool opened;
  if (!s.useArchives) {
    opened = OpenPlain(*f, path, contained);
  } else if (s.plainFirst) {
    opened = OpenPlain(*f, path, contained) || OpenArchived(*f, path, async, contained, nullptr);
  } else {
    // Filled by the archive search, so that the plain open after it need not walk the same folders
    // again.
    ContainedName walked;
    opened = OpenArchived(*f, path, async, contained, &walked) || OpenPlain(*f, path, contained, walked);
  }
  if (!opened) return 0;
  // The record enters the table only once its file is open; a failed open leaves table, count and
  // lowest free index as they were.
  gOpenFiles[size_t(index)] = std::move(f);
  ++gOpenFileCount;
  gLowestFree = index + 1;
  return uint32_t(index) | FILE_HANDLE_FLAG;
}

}  // namespace

uint32_t ArchiveFileOpen(std::string_view path, int, bool async) { return OpenRecord(path, async, false); }

// Looks on disk alone, never in archives; the caller owns the descriptor. A path outside the game
// folder gives -1.
int OpenGamePath(std::string_view path, int flags) {
  std::string folder, relative;
  return NameBelowGameFolder(path, folder, relative) ? OpenContained(folder, relative, flags) : -1;
}

bool StatGamePath(std::string_view path, struct stat& st) {
  std::string folder, relative;
  return NameBelowGameFolder(path, folder, relative) && StatContained(folder, relative, st);
}

// The two strings serve only the check; OpenRecord gets the whole path, and its `contained` flag
// makes both the archive and the plain open apply the stricter rules.
uint32_t ArchiveFileOpenContained(std::string_view path) {
  std::string folder, relative;
  return NameBelowGameFolder(path, folder, relative) ? OpenRecord(path, false, true) : 0;
}

int ArchiveFileClose(uint32_t handle) {
  std::lock_guard<std::mutex> lock(FileLayerLock());
  OpenFile* f = Lookup(handle);
  if (!f) return -1;
  CloseRecord(*f);
  gOpenFiles[handle & ~FILE_HANDLE_FLAG].reset();
  --gOpenFileCount;
  // The freed index is handed out again by a later open, so a handle kept after closing may come
  // to name another file. With 0, 1 and 2 open, closing 1 makes the next open take 1.
  gLowestFree = std::min(gLowestFree, int(handle & ~FILE_HANDLE_FLAG));
  return 0;
}

int64_t ArchiveFileTell(uint32_t handle) {
  OpenFile* f = Lookup(handle);
  if (!f) return -1;
  if (f->archived) return TellArchiveStream(f->stream);
  return int64_t(lseek(f->fd, 0, SEEK_CUR));
}

int ArchiveFileSeek(uint32_t handle, int64_t offset, int origin) {
  OpenFile* f = Lookup(handle);
  if (!f) return -1;
  if (f->archived) return SeekArchiveStream(f->stream, offset, origin);
  // For a plain file, an origin other than 1 or 2 counts from the start.
  const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  if (lseek(f->fd, off_t(offset), whence) < 0) return -1;
  // A successful seek clears the end mark even when it does not move; until then ArchiveFileRead
  // gives 0 without touching the file.
  f->atEnd = false;
  return 0;
}

int64_t ArchiveFileRead(void* buffer, size_t elementSize, size_t count, uint32_t handle) {
  OpenFile* f = Lookup(handle);
  if (!f) return -1;
  size_t bytes = 0;
  // The byte total must also fit the signed result, hence the INT64_MAX bound.
  if (elementSize == 0 || __builtin_mul_overflow(elementSize, count, &bytes) || bytes > size_t(INT64_MAX))
    return 0;
  if (!f->archived && f->atEnd) return 0;
  const int64_t n = f->archived ? ReadArchiveStream(f->stream, buffer, bytes) : ReadPlain(*f, buffer, bytes);
  if (!f->archived && n > 0) f->atEnd = false;
  // A partial last element is not counted, though its bytes are in the buffer and the position is
  // past them: 10 bytes read as elements of 4 give 2.
  return n < 0 ? -1 : n / int64_t(elementSize);
}

int ArchiveFileAtEnd(uint32_t handle) {
  OpenFile* f = Lookup(handle);
  if (!f) return -1;
  if (f->archived) return ArchiveStreamAtEnd(f->stream);
  return f->atEnd ? -1 : 0;
}

int ArchiveFileIdle(uint32_t handle) {
  OpenFile* f = Lookup(handle);
  if (!f) return -1;
  return f->archived ? CheckArchiveStreamIdle(f->stream) : 1;
}

int ArchiveFileIsArchived(uint32_t handle) {
  OpenFile* f = Lookup(handle);
  if (!f) return -1;
  return f->archived ? 1 : 0;
}

// Goes through the normal open, so an archived file is measured by its stream, and a path in
// folder form gives -1.
int64_t GetFileSizeByPath(std::string_view path) {
  const uint32_t h = ArchiveFileOpen(path);
  if (h == 0) return -1;
  ArchiveFileSeek(h, 0, 2);
  const int64_t size = ArchiveFileTell(h);
  ArchiveFileClose(h);
  return size;
}

// Takes no lock itself. Indexes start again from 0 afterwards, so handles from before must not be
// used again.
void CloseAllOpenFiles() {
  for (auto& f : gOpenFiles) {
    if (!f) continue;
    CloseRecord(*f);
    f.reset();
  }
  gOpenFileCount = 0;
  gLowestFree = 0;
}
