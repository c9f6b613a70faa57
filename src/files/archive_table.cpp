/*
 * Keeps the open archives in a fixed table and shares each by reference count, keyed by path.
 * OpenOrReuseArchive tries the hint, then the used slots, and opens into a free slot only if
 * neither matches. Releasing the last reference leaves the archive open for reuse;
 * CloseUnusedArchives does the closing, also when the table is full. An index stays with its
 * archive until that archive is closed.
 */
#include "files/archive_table.h"

#include <array>
#include <memory>
#include <optional>

#include "files/archive_reader.h"

namespace {

// A slot is free exactly when archive is null; a count of 0 does not free it.
struct Entry {
  int references = 0;
  std::unique_ptr<PackedArchive> archive;
  std::string keyPath;
};

std::array<Entry, ARCHIVE_TABLE_SIZE> gArchives;
// Must equal the number of used slots, since the scan in OpenOrReuseArchive stops once it has seen
// that many.
int gOpenArchives = 0;
std::optional<std::string> gTableKeyString;

bool IsOpen(int index) {
  return index >= 0 && index < ARCHIVE_TABLE_SIZE && gArchives[size_t(index)].archive;
}

int OpenInto(Entry& entry, const ArchiveOpenRequest& r) {
  // Everything the entry needs is made before the open: once the archive is open, nothing can be refused that
  // would drop it still open (its file, or a caller's image deciphered in place).
  std::string keyPath = r.keyPath;
  auto archive = std::make_unique<PackedArchive>();
  const std::string* key = gTableKeyString ? &*gTableKeyString : nullptr;
  int result;
  if (r.image) {
    result = OpenArchiveFromMemory(*archive, r.image, r.imageSize, r.copy, r.keepEnciphered, key,
                                   r.openPath.c_str());
  } else if (r.intoMemory) {
    result = OpenArchiveIntoMemory(*archive, r.openPath, key, r.async);
  } else {
    result = OpenArchiveOnFile(*archive, r.openPath, key);
  }
  if (result != 0) return -1;
  entry.archive = std::move(archive);
  entry.references = 1;
  entry.keyPath = std::move(keyPath);
  ++gOpenArchives;
  return 0;
}

}  // namespace

int OpenOrReuseArchive(const ArchiveOpenRequest& r) {
  // The hint is only a shortcut: an index whose slot now holds another path falls through to the
  // scan.
  if (IsOpen(r.hint) && gArchives[size_t(r.hint)].keyPath == r.keyPath) {
    ++gArchives[size_t(r.hint)].references;
    return r.hint;
  }
  int empty = -1;
  // The scan may end before meeting a free slot: with just slots 0 to 2 in use, empty stays -1 and
  // the later loop finds slot 3.
  for (int i = 0, seen = 0; i < ARCHIVE_TABLE_SIZE && seen < gOpenArchives; ++i) {
    Entry& e = gArchives[size_t(i)];
    if (!e.archive) {
      empty = i;
      continue;
    }
    ++seen;
    if (e.keyPath == r.keyPath) {
      ++e.references;
      return i;
    }
  }
  if (gOpenArchives == ARCHIVE_TABLE_SIZE) {
    CloseUnusedArchives(false);
    if (gOpenArchives == ARCHIVE_TABLE_SIZE) return -1;
    empty = -1;
  }
  if (empty < 0) {
    for (int i = 0; i < ARCHIVE_TABLE_SIZE; ++i) {
      if (!gArchives[size_t(i)].archive) {
        empty = i;
        break;
      }
    }
  }
  if (empty < 0 || OpenInto(gArchives[size_t(empty)], r) != 0) return -1;
  return empty;
}

int CloseUnusedArchives(bool closeAll) {
  int visited = 0;
  for (Entry& e : gArchives) {
    if (!e.archive) continue;
    ++visited;
    if (closeAll || e.references <= 0) {
      DisposeArchive(*e.archive);
      e = Entry{};
      --gOpenArchives;
    }
  }
  // Counts the archives closed in this pass too: three open with one unreferenced gives 3, while
  // gOpenArchives drops to 2.
  return visited;
}

int FindArchiveByPath(const std::string& keyPath) {
  for (int i = 0; i < ARCHIVE_TABLE_SIZE; ++i) {
    if (gArchives[size_t(i)].archive && gArchives[size_t(i)].keyPath == keyPath) return i;
  }
  return -1;
}

int FindArchiveByImage(const uint8_t* image) {
  for (int i = 0; i < ARCHIVE_TABLE_SIZE; ++i) {
    const Entry& e = gArchives[size_t(i)];
    if (e.archive && e.archive->inMemory && e.archive->image == image) return i;
  }
  return -1;
}

PackedArchive* ArchiveAt(int index) {
  return IsOpen(index) ? gArchives[size_t(index)].archive.get() : nullptr;
}

int ArchiveReferenceCount(int index) { return IsOpen(index) ? gArchives[size_t(index)].references : 0; }

void AddArchiveReference(int index) {
  if (IsOpen(index)) ++gArchives[size_t(index)].references;
}

void ReleaseArchiveReference(int index) {
  if (IsOpen(index) && gArchives[size_t(index)].references > 0) --gArchives[size_t(index)].references;
}

int OpenArchiveCount() { return gOpenArchives; }

void SetArchiveTableKeyString(const std::string* keyString) {
  if (keyString) {
    // Keeps a copy of at most the first 63 bytes, so the caller's string need not outlive the
    // call.
    gTableKeyString = keyString->substr(0, 63);
  } else {
    gTableKeyString.reset();
  }
}
