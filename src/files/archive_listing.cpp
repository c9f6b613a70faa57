/*
 * Lists a folder of an archive through a handle that remembers the folder's offset and the next
 * index to examine. FindFirstInArchive splits the pattern, resolves its folder part by briefly
 * changing the archive's current directory, and fetches the first match through FindNextInArchive.
 * Matching is done on upper-cased text in the archive's code page; names become UTF-8 only in the
 * results. The handle points at the archive, which must stay in place and open while the handle is
 * used.
 */
#include "files/archive_listing.h"

#include <ctime>

#include "files/archive_reader.h"
#include "files/archive_records.h"
#include "files/codepage_lead_bytes.h"
#include "files/iconv_core.h"

namespace {

// Steps through text by whole characters, so a trail byte equal to "\" is not mistaken for a
// separator. Callers test AtEnd before Peek or Take.
struct Cursor {
  std::string_view text;
  uint32_t codePage;
  size_t pos = 0;
  bool AtEnd() const { return pos >= text.size(); }
  CodePageChar Peek() const {
    return CodePageCharAt(codePage, reinterpret_cast<const uint8_t*>(text.data()) + pos, text.size() - pos);
  }
  uint32_t Take() {
    CodePageChar ch = Peek();
    pos += ch.length;
    return ch.value;
  }
};

// Upper-cases ASCII letters of a code-page text (trail bytes stay as they are).
std::string UpperCase(std::string_view text, uint32_t codePage) {
  // MakeArchiveSearchName stops at a separator, so the text is done in segments: "ab/c" gives
  // "AB", "/", "C". Taking n bytes of `padded` drops its zero padding and relies on capitals being
  // as long as the small letters.
  std::string out;
  while (!text.empty()) {
    ArchiveSearchName name;
    size_t n = MakeArchiveSearchName(text, codePage, name);
    out.append(name.padded.data(), n);
    if (n == text.size()) break;
    // The separator itself, kept as it is.
    Cursor c{text, codePage, n};
    c.Take();
    out.append(text.substr(n, c.pos - n));
    text.remove_prefix(c.pos);
  }
  return out;
}

std::string DotsName(int dots, uint32_t codePage) {
  std::string out;
  for (int i = 0; i < dots; ++i) {
    uint8_t unit[4];
    size_t n = WriteCodeUnit(codePage, '.', unit);
    out.append(reinterpret_cast<const char*>(unit), n);
  }
  return out;
}

void FillFromRecord(const PackedArchive& archive, const ArchiveFileRecord& r, FindData& data) {
  ConvertCodePageToUtf8(archive.codePage, DisplayNameOf(archive, r), data.name);
  data.folder = IsFolderRecord(r);
  data.size = r.dataSize;
  data.creationTime = FileTimeToLocal(r.creationTime);
  data.lastWriteTime = FileTimeToLocal(r.lastWriteTime);
}

}  // namespace

FindDateTime FileTimeToLocal(uint64_t fileTime) {
  FindDateTime t;
  if (fileTime == 0) return t;
  // 11644473600 is the number of seconds from 1601 to 1970. A file time of 116444736005000000
  // gives Unix second 0 and 500 milliseconds.
  const int64_t unixSeconds = int64_t(fileTime / 10000000) - 11644473600LL;
  const time_t seconds = time_t(unixSeconds);
  struct tm local;
  if (!localtime_r(&seconds, &local)) return t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.milliseconds = int(fileTime / 10000 % 1000);
  return t;
}

bool ArchivePatternMatches(std::string_view pattern, std::string_view name, uint32_t codePage) {
  Cursor p{pattern, codePage}, n{name, codePage};
  while (!p.AtEnd()) {
    const uint32_t pc = p.Peek().value;
    if (pc == '*') {
      while (!p.AtEnd() && p.Peek().value == '*') p.Take();
      if (p.AtEnd()) return true;
      const uint32_t next = p.Peek().value;
      // Before a "?" the star skips nothing: "A*?" matches "AB" but not "ABC".
      if (next == '?') continue;
      while (!n.AtEnd() && n.Peek().value != next) n.Take();  // first occurrence only
      if (n.AtEnd()) return false;
      // The character found is left for the next round to compare. Without backtracking "*.PNG"
      // fails on "A.B.PNG", because the star stops at the first dot.
      continue;
    }
    if (n.AtEnd()) return false;
    const uint32_t nc = n.Take();
    p.Take();
    if (pc != '?' && pc != nc) return false;
  }
  return n.AtEnd();
}

std::unique_ptr<ArchiveFindHandle> FindFirstInArchive(PackedArchive& archive, std::string_view pattern,
                                                      FindData& data) {
  CheckArchiveIdle(archive);
  // Split at the last "/", "\" or ":".
  Cursor c{pattern, archive.codePage};
  size_t split = 0;
  while (!c.AtEnd()) {
    uint32_t v = c.Take();
    if (v == '/' || v == '\\' || v == ':') split = c.pos;
  }
  auto handle = std::make_unique<ArchiveFindHandle>();
  handle->archive = &archive;
  handle->pattern = UpperCase(pattern.substr(split), archive.codePage);
  const std::string folder = UpperCase(pattern.substr(0, split), archive.codePage);
  const uint64_t saved = archive.currentDirectory;
  if (!folder.empty() && ChangeArchiveDirectory(archive, folder, true, nullptr) != 0) return nullptr;
  handle->directory = archive.currentDirectory;
  // The listing uses the handle's own offset, so the current directory goes back before any entry
  // is read. On failure ChangeArchiveDirectory has already restored it.
  archive.currentDirectory = saved;
  if (FindNextInArchive(*handle, data) != 0) return nullptr;
  return handle;
}

int FindNextInArchive(ArchiveFindHandle& h, FindData& data) {
  const PackedArchive& archive = *h.archive;
  ArchiveDirectoryRecord dir;
  if (!ReadDirectoryRecordAt(archive, h.directory, dir)) return -1;
  // The root has no "..". A subfolder with 3 entries runs to 5, with index 3 as "." and index 4 as
  // "..".
  const uint64_t last = dir.entryCount + (h.directory == 0 ? 1 : 2);
  for (; h.next < last; ++h.next) {
    if (h.next >= dir.entryCount) {
      const int dots = int(h.next - dir.entryCount) + 1;
      const std::string name = DotsName(dots, archive.codePage);
      if (!ArchivePatternMatches(h.pattern, name, archive.codePage)) continue;
      // Clears the size and times left from an earlier match.
      data = FindData{};
      data.name = std::string(size_t(dots), '.');
      data.folder = true;
      ++h.next;
      return 0;
    }
    ArchiveFileRecord r;
    if (!ReadFileRecordAt(archive, dir.firstEntryOffset + h.next * ARCHIVE_FILE_RECORD_SIZE, r)) return -1;
    if (!ArchivePatternMatches(h.pattern, SearchNameTrimmed(archive, r), archive.codePage)) continue;
    FillFromRecord(archive, r, data);
    // Advancing before the return makes the next call resume after this match.
    ++h.next;
    return 0;
  }
  return -1;
}
