// Damaged tables: every record, offset and name is checked once on opening, so a table whose folders loop,
// whose records point outside it or whose files point outside the archive never opens.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "files/archive_format.h"
#include "files/archive_reader.h"
#include "files/archive_records.h"
#include "files/archive_stream.h"
#include "support/archive_fixture.h"

namespace {

using test::ArchiveCoding;

// An unenciphered archive with a raw table, whose records the cases patch in place.
class RawArchive {
 public:
  // With no key and a raw table, the records lie in the packed image as plain bytes, so a case can
  // overwrite one field without encoding anything again. The header is parsed once, here. A case
  // that later patches the header's bytes leaves `header` as it was packed, and the offset helpers
  // work from that copy.
  explicit RawArchive(const std::vector<test::ArchivePackFile>& files) {
    test::ArchivePackOptions o;
    o.noKey = true;
    o.rawTable = true;
    bytes = test::PackArchive(files, o);
    header = ReadArchiveHeader(bytes.data());
  }
  // Absolute offset of the file record whose display name is `name`.
  size_t Record(const std::string& name) const {
    const size_t files = size_t(header.tableStart + header.fileTableOffset);
    // The file table runs up to the directory table, one record every 72 bytes. A record's name
    // offset leads to a name record: a little-endian 16-bit count of 4-byte units, two more bytes,
    // the search name of that many units, then the display name. A count of 2 puts the display
    // name at byte 4 + 4 * 2 = 12.
    for (size_t at = files; at < size_t(header.tableStart + header.directoryTableOffset); at += 72) {
      const ArchiveFileRecord r = ReadArchiveFileRecord(bytes.data() + at);
      const uint8_t* record = bytes.data() + header.tableStart + r.nameOffset;
      const char* display = reinterpret_cast<const char*>(record + 4 + 4 * (record[0] | record[1] << 8));
      if (name == display) return at;
    }
    // The failure is not fatal, so the caller goes on with offset 0, but the test is already
    // marked as failed.
    ADD_FAILURE() << "no record " << name;
    return 0;
  }
  // Directory records are 32 bytes long, so directory 3 starts 96 bytes into the directory table.
  size_t Directory(int index) const {
    return size_t(header.tableStart + header.directoryTableOffset) + 32 * size_t(index);
  }
  size_t NameRecord(const std::string& name) const {
    return size_t(header.tableStart + ReadArchiveFileRecord(bytes.data() + Record(name)).nameOffset);
  }
  // Writes the low byte first and touches `size` bytes alone: a 2-byte write of 0xFFFF leaves the
  // bytes after it as they were. The field must lie inside `bytes`; there is no check.
  void Put(size_t at, uint64_t value, int size = 8) {
    for (int i = 0; i < size; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
  }
  uint64_t Get(size_t at) const {
    uint64_t v = 0;
    // Goes from the high byte down, so the byte at `at` ends up lowest and the result matches what
    // an 8-byte Put wrote.
    for (int i = 7; i >= 0; --i) v = v << 8 | bytes[at + size_t(i)];
    return v;
  }

  std::vector<uint8_t> bytes;
  ArchiveHeader header;
};

// Record fields (offsets inside a file or directory record).
constexpr size_t kNameOffset = 0, kDataOffset = 40, kDataSize = 48;
// A directory record's first field, at offset 0, locates the folder's own file record. In a
// folder's file record, kDataOffset holds the byte offset of its directory within the directory
// table, so 32 means directory 1.
constexpr size_t kParent = 8, kEntryCount = 16, kFirstEntry = 24;

// Root (directory 0) holds a and d; a (1) holds b and x.txt; d (2) holds y.txt; b (3) holds c.txt.
std::vector<test::ArchivePackFile> Files() {
  // The tree has a folder inside a folder for the loop and parent cases, an LZ file for the
  // decoded-size case, and y.txt in the default coding for the plain-file cases.
  return {{"a/b/c.txt", "deep"},
          {"a/x.txt", test::SampleData(300, 1), ArchiveCoding::kLz},
          {"d/y.txt", test::SampleData(50, 2)}};
}

// Opens the bytes in all three ways; the number of ways that opened.
int OpenedWays(const std::vector<uint8_t>& bytes) {
  test::TempGameFolder folder;
  const std::string path = folder.WriteFile("t.tarv", bytes);
  // The memory open takes a mutable pointer, so it gets its own copy, which stays alive until the
  // archive is disposed of below.
  std::vector<uint8_t> image = bytes;
  PackedArchive onFile, intoMemory, fromMemory;
  // An open returns 0 on success, so each comparison adds 1 for a way that opened. The sum has no
  // short circuit: all three ways are tried even when the first refuses.
  const int opened =
      (OpenArchiveOnFile(onFile, path, nullptr) == 0) +
      (OpenArchiveIntoMemory(intoMemory, path, nullptr, false) == 0) +
      (OpenArchiveFromMemory(fromMemory, image.data(), image.size(), false, false, nullptr, nullptr) == 0);
  // Disposal runs whether or not the open succeeded, so it has to accept an archive whose opening
  // was refused.
  DisposeArchive(onFile);
  DisposeArchive(intoMemory);
  DisposeArchive(fromMemory);
  return opened;
}

TEST(ArchiveTableCheck, DamagedRecordsNeverOpen) {
  // Without this baseline, a packer that produced unreadable archives would make every damaged
  // case below pass.
  ASSERT_EQ(OpenedWays(RawArchive(Files()).bytes), 3) << "the undamaged archive opens";
  // 2^40 lies far outside these small archives, yet adding it to an ordinary offset does not wrap
  // 64 bits, so it exercises the plain range checks. The overflow cases use values near the top of
  // the range: ~0ull - 8 plus the 50 bytes of y.txt wraps to 41, and ~0ull / 8 entries of 72 bytes
  // wrap to 72 below zero.
  const uint64_t huge = uint64_t{1} << 40;
  struct Case {
    const char* what;
    std::function<void(RawArchive&)> damage;
  } cases[] = {
      {"a folder entry points back at the root",
       [](RawArchive& a) { a.Put(a.Record("b") + kDataOffset, 0); }},
      {"a folder entry points at its own parent (a loop)",
       [](RawArchive& a) { a.Put(a.Record("b") + kDataOffset, 32); }},
      {"two folder entries share one directory",
       [](RawArchive& a) { a.Put(a.Record("d") + kDataOffset, a.Get(a.Record("a") + kDataOffset)); }},
      {"a parent link that does not lead back", [](RawArchive& a) { a.Put(a.Directory(3) + kParent, 0); }},
      {"a directory beyond the table", [&](RawArchive& a) { a.Put(a.Record("a") + kDataOffset, huge); }},
      {"a directory record cut by the table's end",
       [](RawArchive& a) {
         // The record starts 8 bytes before the table's end, so its start is in range while 24 of
         // its 32 bytes are not. A check of the start alone would let it through.
         a.Put(a.Record("a") + kDataOffset, a.header.tableSize - a.header.directoryTableOffset - 8);
       }},
      {"more entries than the file table holds",
       [](RawArchive& a) { a.Put(a.Directory(0) + kEntryCount, 1000); }},
      {"an entry count that overflows",
       [](RawArchive& a) { a.Put(a.Directory(1) + kEntryCount, ~0ull / 8); }},
      {"first entry beyond the table", [&](RawArchive& a) { a.Put(a.Directory(2) + kFirstEntry, huge); }},
      {"a name beyond the table",
       [](RawArchive& a) { a.Put(a.Record("x.txt") + kNameOffset, a.header.tableSize); }},
      {"a name with no terminator before the table's end",
       [](RawArchive& a) { a.Put(a.Record("x.txt") + kNameOffset, a.header.tableSize - 4); }},
      {"a search name longer than the table", [](RawArchive& a) { a.Put(a.NameRecord("y.txt"), 0xFFFF, 2); }},
      {"a folder's own record beyond the table", [&](RawArchive& a) { a.Put(a.Directory(2), huge); }},
      {"file data beyond the archive",
       [](RawArchive& a) { a.Put(a.Record("y.txt") + kDataOffset, a.bytes.size()); }},
      {"a plain file larger than the archive",
       [&](RawArchive& a) { a.Put(a.Record("y.txt") + kDataSize, huge); }},
      {"data offset that overflows",
       [](RawArchive& a) { a.Put(a.Record("y.txt") + kDataOffset, ~0ull - 8); }},
      {"a decoded size out of the LZ stream's reach",
       [&](RawArchive& a) { a.Put(a.Record("x.txt") + kDataSize, huge); }},
      {"file table offset beyond the table", [](RawArchive& a) { a.Put(24, a.header.tableSize + 1ull); }},
      {"directory table offset at the table's end", [](RawArchive& a) { a.Put(32, a.header.tableSize); }},
      {"a raw table longer than the archive", [](RawArchive& a) { a.Put(4, a.bytes.size(), 4); }},
      {"a table start beyond the archive", [](RawArchive& a) { a.Put(16, a.bytes.size() + 1); }},
  };
  for (const Case& c : cases) {
    // A new archive for each case keeps one kind of damage from hiding another.
    RawArchive a(Files());
    c.damage(a);
    EXPECT_EQ(OpenedWays(a.bytes), 0) << c.what;
  }
}

// A path of `depth` nested folders ending in a file.
std::string Nested(int depth) {
  std::string path;
  // Nested(2) gives "f/f/x.txt". The folders share a name, yet each is a directory of its own at
  // its own level.
  for (int i = 0; i < depth; ++i) path += "f/";
  return path + "x.txt";
}

TEST(ArchiveTableCheck, FolderDepthIsCapped) {
  // The deepest allowed tree and the one a single level deeper pin the limit from both sides.
  for (int depth : {ARCHIVE_MAX_FOLDER_DEPTH, ARCHIVE_MAX_FOLDER_DEPTH + 1}) {
    const std::vector<uint8_t> bytes = test::PackArchive({{Nested(depth), "end", ArchiveCoding::kBoth}}, {});
    const bool allowed = depth <= ARCHIVE_MAX_FOLDER_DEPTH;
    EXPECT_EQ(OpenedWays(bytes), allowed ? 3 : 0) << depth << " folders deep";
    if (!allowed) continue;
    PackedArchive archive;
    std::vector<uint8_t> image = bytes;
    ASSERT_EQ(OpenArchiveFromMemory(archive, image.data(), image.size(), false, false, nullptr, nullptr), 0);
    PackedArchiveStream s;
    ASSERT_EQ(OpenArchiveStream(s, archive, Nested(depth), false), 0);
    char buffer[8];
    // The content is 3 bytes and the buffer holds 8, so the result is the count really read, not
    // the count asked for.
    EXPECT_EQ(ReadArchiveStream(s, buffer, sizeof buffer), 3) << "the deepest file reads back";
    // The stream was opened on the archive, so it is closed before the archive goes.
    CloseArchiveStream(s);
    DisposeArchive(archive);
  }
}

}  // namespace
