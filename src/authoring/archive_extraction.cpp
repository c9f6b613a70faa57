#include "authoring/archive_extraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "authoring/archive_target.h"
#include "authoring/folder_tree.h"
#include "authoring/held_signals.h"
#include "authoring/write_file.h"
#include "files/beneath.h"
#include "files/replace_file.h"

namespace authoring {
namespace {

// The extraction the ending signals' handler cleans up after.
std::atomic<ArchiveExtraction*> gRunning{nullptr};

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Because(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// The folder that holds `path` ("" when `path` is one name, "/" at the top).
std::string ParentOf(const std::string& path) {
  const size_t end = path.find_last_not_of('/');
  const size_t slash = end == std::string::npos ? std::string::npos : path.rfind('/', end);
  if (slash == std::string::npos) return "";
  const size_t keep = path.find_last_not_of('/', slash);
  return keep == std::string::npos ? "/" : path.substr(0, keep + 1);
}

// The first folder of `path` that is missing (the one making `path` makes first), or empty.
std::string FirstMissing(const std::string& path) {
  std::string missing;
  for (std::string p = path; !p.empty(); p = ParentOf(p)) {
    struct stat st;
    if (lstat(p.c_str(), &st) == 0 || errno != ENOENT) break;
    missing = p;
  }
  return missing;
}

}  // namespace

ArchiveExtraction::ArchiveExtraction(PackedArchive& archive, const std::vector<ArchiveEntry>& entries)
    : archive_(archive), entries_(entries) {}

ArchiveExtraction::~ArchiveExtraction() {
  if (running_) RemoveWhatItMade();
  gRunning.store(nullptr);
  for (const int fd : levels_) close(fd);
  if (root_ >= 0) close(root_);
}

// Everything the clean-up reads is made before the first folder is.
void ArchiveExtraction::Prepare(const std::string& out) {
  out_ = out;
  made_ = std::make_unique<std::atomic<bool>[]>(entries_.size());
  size_t depth = 0;
  for (const ArchiveEntry& e : entries_) depth = std::max(depth, e.depth);
  levels_.reserve(depth);
  space_ = std::make_unique<ArchiveReadSpace>();
  newMode_ = test::NewFileMode();
  top_ = FirstMissing(out);
  running_ = true;
  gRunning.store(this);
  MakeFolders(out);
  root_ = open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root_ < 0) throw Failure(Because("cannot open the folder " + out, errno));
}

int ArchiveExtraction::Run(const std::string& out, std::string& error) {
  try {
    Prepare(out);
    for (size_t i = 0; i < entries_.size(); ++i) {
      for (; levels_.size() >= entries_[i].depth; levels_.pop_back()) close(levels_.back());
      const int parent = levels_.empty() ? root_ : levels_.back();
      if (entries_[i].IsFolder())
        MakeFolder(parent, i);
      else
        WriteFile(parent, i);
    }
  } catch (const std::runtime_error& e) {
    error = e.what();
    RemoveWhatItMade();
    running_ = false;
    gRunning.store(nullptr);
    return 0;
  } catch (...) {
    RemoveWhatItMade();
    running_ = false;
    gRunning.store(nullptr);
    throw;
  }
  running_ = false;
  gRunning.store(nullptr);
  return 1;
}

std::string ArchiveExtraction::Shown(size_t index) const {
  return out_ + (!out_.empty() && out_.back() == '/' ? "" : "/") + entries_[index].shown;
}

void ArchiveExtraction::Refuse(size_t index) const {
  throw Failure("refused " + Shown(index) + ": a link is there, and extraction never follows a link");
}

void ArchiveExtraction::MakeFolder(int parent, size_t index) {
  const std::string& name = entries_[index].name;
  {
    const HeldSignals held;  // made and known as made at once
    if (mkdirat(parent, name.c_str(), 0777) == 0)
      made_[index] = true;
    else if (errno != EEXIST)
      throw Failure(Because("cannot make the folder " + Shown(index), errno));
  }
  const int fd = OpenFolderAt(parent, name);
  if (fd < 0) {
    struct stat st;
    if (LookAt(parent, name, st) && S_ISLNK(st.st_mode)) Refuse(index);
    throw Failure(Because("cannot make the folder " + Shown(index), errno == ENOENT ? ENOENT : ENOTDIR));
  }
  levels_.push_back(fd);
}

void ArchiveExtraction::WriteFile(int parent, size_t index) {
  const std::string& name = entries_[index].name;
  struct stat st {};
  const bool there = LookAt(parent, name, st);
  if (there && S_ISLNK(st.st_mode)) Refuse(index);
  if (there && S_ISDIR(st.st_mode)) throw Failure(Because("cannot write " + Shown(index), EISDIR));
  // A new file gets 0666 less the umask as it is created; one that was there keeps its mode.
  const bool keepMode = there && S_ISREG(st.st_mode) && (st.st_mode & 07777) != newMode_;
  std::string temporary;
  int fd;
  {
    const HeldSignals held;  // created and known to the clean-up at once
    fd = CreateTemporary(parent, test::ArchiveTemporaryBase(name), temporary);
    if (fd < 0) throw Failure(Because("cannot write " + Shown(index), errno));
    Arm(parent, temporary);
  }
  if (keepMode) fchmod(fd, st.st_mode & 07777);
  WriteData(fd, index);
  if (close(fd) != 0) throw Failure(Because("cannot write " + Shown(index), errno));
  const HeldSignals held;  // in place and known as made at once
  if (renameat(parent, temporary.c_str(), parent, name.c_str()) != 0)
    throw Failure(Because("cannot write " + Shown(index), errno));
  made_[index] = !there;
  armed_ = 0;
}

// A new file `base`.tmp-XXXXXX in `folder`, created exclusively (never through a name that is there); no
// sweep looks for an extraction's temporaries, so it takes no lock.
int ArchiveExtraction::CreateTemporary(int folder, const std::string& base, std::string& name) {
  for (int tries = 0; tries < 100; ++tries) {
    name = test::NewTemporaryName(base);
    const int fd = OpenEntryAt(folder, name, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Streams the entry's data into the open temporary `fd`, which is closed when that fails.
void ArchiveExtraction::WriteData(int fd, size_t index) {
  int writeError = 0;
  std::string why;
  const int read = StreamArchiveEntry(
      archive_, entries_[index], *space_,
      [&](const char* bytes, size_t size) {
        if (WriteAll(fd, std::string_view(bytes, size))) return true;
        writeError = errno != 0 ? errno : EIO;
        return false;
      },
      why);
  if (read == 1) return;
  close(fd);
  throw Failure(read == 0 ? why : Because("cannot write " + Shown(index), writeError));
}

void ArchiveExtraction::Arm(int folder, const std::string& name) {
  armed_ = 0;
  if (name.size() > NAME_MAX) return;
  temporaryFolder_ = folder;
  std::memcpy(temporary_, name.c_str(), name.size() + 1);
  armed_ = 1;
}

// The folder entry `index` (the output folder for -1), opened by walking from the output folder without
// following a link; the output folder's own descriptor is not to be closed.
int ArchiveExtraction::FolderOf(long index) const {
  if (index < 0) return root_;
  const int above = FolderOf(entries_[size_t(index)].parent);
  const int fd = openat(above, entries_[size_t(index)].name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (above != root_) close(above);
  return fd;
}

void ArchiveExtraction::RemoveWhatItMade() {
  if (armed_) unlinkat(temporaryFolder_, temporary_, 0);
  armed_ = 0;
  if (!top_.empty()) {
    RemoveTree(top_);
    return;
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    const long parent = entries_[i].parent;
    if (!made_ || !made_[i] || (parent >= 0 && made_[size_t(parent)])) continue;
    const int folder = FolderOf(parent);
    if (folder >= 0) RemoveTreeAt(folder, entries_[i].name.c_str());
    if (folder >= 0 && folder != root_) close(folder);
    made_[i] = false;
  }
}

void EndExtractionNow() {
  if (ArchiveExtraction* running = gRunning.exchange(nullptr)) running->RemoveWhatItMade();
}

}  // namespace authoring
