// The packer writing to a file as it goes: what it writes reads back byte-exact through the runtime's reader
// for every coding and Huffman extent, files are loaded one at a time and their bytes go out before the next
// is loaded, and a coding that does not shrink a file is left out only when asked.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "authoring/archive_entries.h"
#include "authoring/archive_packer.h"
#include "authoring/pack_source.h"
#include "authoring/temp_game_folder.h"
#include "files/archive_format.h"
#include "files/archive_reader.h"
#include "files/archive_stream.h"
#include "support/archive_fixture.h"

namespace {

using test::ArchiveCoding;
using test::ArchivePackFile;
using test::ArchivePackOptions;

// Contents that reach the coders' edges: nothing, one byte, noise, a run far longer than the longest copy,
// every byte value (so the escape byte occurs), and a 600 KB file whose second half repeats its first at a
// distance beyond the LZ window.
std::vector<ArchivePackFile> EdgeFiles(ArchiveCoding coding) {
  std::string everyValue;
  for (int i = 0; i < 70000; ++i) everyValue += char((i * 7 + i / 300) & 0xFF);
  const std::string half = test::SampleData(300 * 1024, 21) + test::NoiseData(1000, 22);
  return {
      {"Edge/empty.bin", "", coding},
      {"Edge/one.bin", "Z", coding},
      {"Edge/noise.bin", test::NoiseData(200000, 23), coding},
      {"Edge/run.bin", std::string(40000, '\x07'), coding},
      {"Edge/every.bin", everyValue, coding},
      {"Edge/far.bin", half + half, coding},
  };
}

TEST(ArchivePack, EveryCodingAndExtentReadsBackFromTheFileItWrote) {
  const ArchiveCoding codings[] = {ArchiveCoding::kPlain, ArchiveCoding::kLz, ArchiveCoding::kHuffman,
                                   ArchiveCoding::kBoth};
  const uint8_t extents[] = {ARCHIVE_HUFFMAN_WHOLE, 0, 1};
  test::TempGameFolder folder;
  for (ArchiveCoding coding : codings) {
    std::vector<ArchivePackFile> files = test::SampleArchiveFiles();
    for (ArchivePackFile& f : EdgeFiles(coding)) files.push_back(std::move(f));
    for (uint8_t extent : extents) {
      for (bool onlyWhenSmaller : {false, true}) {
        ArchivePackOptions o;
        o.huffmanKb = extent;
        o.onlyWhenSmaller = onlyWhenSmaller;
        const std::string what = "coding " + std::to_string(int(coding)) + ", extent " +
                                 std::to_string(extent) + (onlyWhenSmaller ? ", only when smaller" : "");
        const std::string path = folder.PathOf("Test.tarv");
        ASSERT_EQ(test::PackArchiveToFile(files, o, path), 1) << what;
        PackedArchive a;
        ASSERT_EQ(OpenArchiveOnFile(a, path, nullptr), 0) << what;
        for (const ArchivePackFile& f : files) {
          if (f.path.back() == '/') continue;
          EXPECT_EQ(test::ReadArchiveMember(a, f.path), f.data) << f.path << " with " << what;
        }
        DisposeArchive(a);
      }
    }
  }
}

// Every file of every coding read in turn through one read space, as extraction reads: the space's buffers
// keep the pages of a larger file before a smaller one and the other way round, and a coded file of more
// than one piece comes out whole, each piece in order.
TEST(ArchivePack, EveryFileReadsExactlyThroughOneReadSpace) {
  const ArchiveCoding codings[] = {ArchiveCoding::kBoth, ArchiveCoding::kPlain, ArchiveCoding::kLz,
                                   ArchiveCoding::kHuffman};
  std::vector<ArchivePackFile> files;
  for (ArchiveCoding coding : codings) {
    const std::string folder = "C" + std::to_string(int(coding)) + "/";
    files.push_back({folder + "big.bin", test::SampleData(2500 * 1024 + 3, 31), coding});
    for (ArchivePackFile& f : EdgeFiles(coding)) files.push_back({folder + f.path, f.data, coding});
  }
  test::TempGameFolder folder;
  for (uint8_t extent : {ARCHIVE_HUFFMAN_WHOLE, uint8_t(1)}) {
    ArchivePackOptions o;
    o.huffmanKb = extent;
    const std::string path = folder.PathOf("Test.tarv");
    ASSERT_EQ(test::PackArchiveToFile(files, o, path), 1);
    PackedArchive a;
    ASSERT_EQ(OpenArchiveOnFile(a, path, nullptr), 0);
    std::vector<authoring::ArchiveEntry> entries;
    std::string error;
    ASSERT_EQ(authoring::ListArchiveEntries(a, entries, error), 1) << error;
    authoring::ArchiveReadSpace space;
    for (const ArchivePackFile& f : files) {
      const auto entry = std::find_if(entries.begin(), entries.end(),
                                      [&](const authoring::ArchiveEntry& e) { return e.shown == f.path; });
      ASSERT_NE(entry, entries.end()) << f.path;
      std::string data;
      size_t pieces = 0;
      const auto take = [&](const char* bytes, size_t size) {
        data.append(bytes, size);
        ++pieces;
        return true;
      };
      EXPECT_EQ(authoring::StreamArchiveEntry(a, *entry, space, take, error), 1) << f.path << ": " << error;
      EXPECT_TRUE(data == f.data) << f.path << " with extent " << int(extent);
      EXPECT_EQ(pieces, (f.data.size() + space.piece.size() - 1) / space.piece.size()) << f.path;
    }
    DisposeArchive(a);
  }
}

// Records what the packer hands on, in order: "load N" when file N is loaded, "data" for stored bytes,
// "table" for the bytes after the last file, "header" for the header.
class RecordingSink : public test::ArchiveSink {
 public:
  int Append(const void*, size_t size) override {
    if (events.empty() || events.back() != "data") events.push_back("data");
    appended += size;
    return 1;
  }
  int WriteHeader(const uint8_t*) override {
    events.push_back("header");
    return 1;
  }
  std::vector<std::string> events;
  size_t appended = 0;
};

TEST(ArchivePack, LoadsEachFileWhenItIsPackedAndWritesItBeforeTheNext) {
  RecordingSink sink;
  std::vector<ArchivePackFile> files;
  for (int i = 0; i < 3; ++i) {
    ArchivePackFile f{"F/" + std::to_string(i) + ".txt", "", ArchiveCoding::kBoth};
    f.load = [i, &sink](std::string& data) {
      sink.events.push_back("load " + std::to_string(i));
      data = test::SampleData(5000, uint32_t(i));
      return 1;
    };
    files.push_back(std::move(f));
  }
  ASSERT_EQ(test::PackArchiveTo(files, {}, sink), 1);
  // The blank header's place, then each file's bytes right after its load, the table, the header last.
  const std::vector<std::string> expected = {"data", "load 0", "data", "load 1",
                                             "data", "load 2", "data", "header"};
  EXPECT_EQ(sink.events, expected) << "files are packed one at a time and the header comes last";
}

TEST(ArchivePack, AFailedPackLeavesTheArchiveThatWasThere) {
  test::TempGameFolder folder;
  ArchivePackFile good{"a.txt", "kept", ArchiveCoding::kBoth};
  ArchivePackFile bad{"b.txt", "", ArchiveCoding::kBoth};
  bad.load = [](std::string&) { return 0; };
  const std::string path = folder.PathOf("out/Data.tarv");
  folder.WriteFile("out/Data.tarv", "the archive made before");
  EXPECT_EQ(test::PackArchiveToFile({good, bad}, {}, path), 0);
  EXPECT_EQ(folder.ReadFile("out/Data.tarv"), "the archive made before") << "a failed pack replaced it";
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder.PathOf("out"))) {
    EXPECT_EQ(e.path().filename(), "Data.tarv") << "left behind";
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
  EXPECT_EQ(test::PackArchiveToFile({good}, {}, folder.PathOf("missing/Data.tarv")), 0)
      << "a folder that does not exist";
  ASSERT_EQ(test::PackArchiveToFile({good}, {}, path), 1);
  PackedArchive a;
  ASSERT_EQ(OpenArchiveOnFile(a, path, nullptr), 0);
  EXPECT_EQ(test::ReadArchiveMember(a, "a.txt"), "kept") << "a whole pack replaces the old archive";
  DisposeArchive(a);
}

// Memory refused while a file is loaded or coded fails the pack with a reason instead of escaping it; the
// temporary is removed and the old archive kept.
TEST(ArchivePack, RefusedMemoryFailsThePackAndLeavesNothing) {
  test::TempGameFolder folder;
  ArchivePackFile good{"a.txt", "kept", ArchiveCoding::kBoth};
  ArchivePackFile refused{"b.txt", "", ArchiveCoding::kBoth};
  refused.load = [](std::string&) -> int { throw std::bad_alloc(); };
  const std::string path = folder.PathOf("out/Data.tarv");
  folder.WriteFile("out/Data.tarv", "the archive made before");
  std::string error;
  int packed = -1;
  EXPECT_NO_THROW(packed = test::PackArchiveToFile({good, refused}, {}, path, &error));
  EXPECT_EQ(packed, 0);
  EXPECT_EQ(error, "out of memory");
  EXPECT_EQ(folder.ReadFile("out/Data.tarv"), "the archive made before");
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder.PathOf("out"))) {
    EXPECT_EQ(e.path().filename(), "Data.tarv") << "left behind";
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

// Two entries of one folder that the reader cannot tell apart (names compare without regard to the case of
// ASCII letters) fail the pack, naming both; a file path made twice is refused the same way, while a folder
// named again by another file's path is the one folder.
TEST(ArchivePack, RefusesEntriesThatWouldHaveOneName) {
  const struct {
    std::vector<std::string> paths;
    std::string error;  // empty: it packs
  } cases[] = {
      {{"a.txt", "A.TXT"}, "a.txt and A.TXT would be one name in the archive"},
      {{"sub/x.txt", "SUB/y.txt"}, "sub and SUB would be one name in the archive"},
      {{"map", "Map/x.txt"}, "map and Map would be one name in the archive"},
      {{"Map/x.txt", "map"}, "Map and map would be one name in the archive"},
      {{"d/e.txt", "d/e.txt"}, "d/e.txt and d/e.txt would be one name in the archive"},
      {{"\x95\x5C/a.txt", "\x95\x7C/a.txt"}, ""},  // double-byte characters, not letters
      {{"sub/x.txt", "sub/y.txt", "sub/"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<ArchivePackFile> files;
    for (const std::string& p : c.paths) files.push_back({p, "bytes of " + p, ArchiveCoding::kPlain});
    RecordingSink sink;
    std::string error;
    EXPECT_EQ(test::PackArchiveTo(files, {}, sink, &error), c.error.empty() ? 1 : 0) << c.paths[0];
    EXPECT_EQ(error, c.error) << c.paths[0];
  }
}

// 65,536 letters out of 16 in which no 4 letters in a row occur twice (a de Bruijn sequence): no LZ copy
// can be made of it, while each letter needs only 4 bits.
std::string NoFourByteRepeat() {
  constexpr int kLetters = 16, kSpan = 4;
  std::vector<int> a(kLetters * kSpan, 0);
  std::string out;
  std::function<void(int, int)> extend = [&](int t, int p) {
    if (t > kSpan) {
      if (kSpan % p == 0)
        for (int j = 1; j <= p; ++j) out += char('a' + a[size_t(j)]);
      return;
    }
    a[size_t(t)] = a[size_t(t - p)];
    extend(t + 1, p);
    for (int j = a[size_t(t - p)] + 1; j < kLetters; ++j) {
      a[size_t(t)] = j;
      extend(t + 1, t);
    }
  };
  extend(1, 1);
  return out;
}

// A file a coding does not shrink is stored without it when asked (noise: neither coding; letters without
// a repeat: Huffman only), else every file keeps the coding asked for.
TEST(ArchivePack, LeavesOutACodingThatDoesNotShrinkTheFileOnlyWhenAsked) {
  const struct {
    const char* name;
    std::string data;
    bool lzWhenAsked, huffmanWhenAsked;
  } cases[] = {
      {"noise.bin", test::NoiseData(100000, 5), false, false},
      {"letters.txt", NoFourByteRepeat(), false, true},
      {"text.txt", test::SampleData(100000, 6), true, true},
  };
  for (bool onlyWhenSmaller : {false, true}) {
    std::vector<ArchivePackFile> files;
    for (const auto& c : cases) files.push_back({c.name, c.data, ArchiveCoding::kBoth});
    ArchivePackOptions o;
    o.onlyWhenSmaller = onlyWhenSmaller;
    test::TempGameFolder folder;
    const std::string path = folder.PathOf("Data.tarv");
    ASSERT_EQ(test::PackArchiveToFile(files, o, path), 1);
    PackedArchive a;
    ASSERT_EQ(OpenArchiveOnFile(a, path, nullptr), 0);
    for (const auto& c : cases) {
      auto found = FindArchiveFile(a, c.name);
      ASSERT_TRUE(found) << c.name;
      const bool lz = found->record.lzSize != ARCHIVE_NOT_CODED;
      const bool huffman = found->record.huffmanSize != ARCHIVE_NOT_CODED;
      EXPECT_EQ(lz, !onlyWhenSmaller || c.lzWhenAsked)
          << c.name << (onlyWhenSmaller ? " only when smaller" : "");
      EXPECT_EQ(huffman, !onlyWhenSmaller || c.huffmanWhenAsked)
          << c.name << (onlyWhenSmaller ? " only when smaller" : "");
      EXPECT_EQ(test::ReadArchiveMember(a, c.name), c.data) << c.name;
    }
    DisposeArchive(a);
  }
}

// What the packer makes stays within what the reader reads: folders nested 256 deep and a name of 262,139
// bytes (65,535 search units of four bytes, the most its name record counts) pack and read back; one folder
// deeper or one byte longer is refused, naming that folder or name.
TEST(ArchivePack, RefusesATreeBeyondTheReadersLimits) {
  std::string deep, deeper = "d/";
  for (int i = 0; i < 256; ++i) deep += "d/";
  deeper += deep;
  const std::string longest(262139, 'n'), tooLong(262140, 'n');
  const struct {
    std::string path;
    std::string error;  // empty: it packs
  } cases[] = {
      {deep + "x.txt", ""},
      {deeper + "x.txt",
       "the folder " + deeper.substr(0, deeper.size() - 1) + " lies deeper than the 256 folders"},
      {deeper, "the folder " + deeper.substr(0, deeper.size() - 1) + " lies deeper than the 256 folders"},
      {"sub/" + longest, ""},
      {"sub/" + tooLong, "the name sub/" + tooLong + " is longer than an archive's names"},
      {tooLong + "/x.txt", "the name " + tooLong + " is longer than an archive's names"},
  };
  test::TempGameFolder folder;
  const std::string path = folder.PathOf("Data.tarv");
  for (const auto& c : cases) {
    const std::string what = c.path.substr(0, 12) + ".. (" + std::to_string(c.path.size()) + " bytes)";
    folder.WriteFile("Data.tarv", "the archive that was there");
    std::string error;
    const int packed = test::PackArchiveToFile({{c.path, "bytes", ArchiveCoding::kBoth}}, {}, path, &error);
    if (!c.error.empty()) {
      EXPECT_EQ(packed, 0) << what;
      EXPECT_EQ(error.compare(0, c.error.size(), c.error), 0) << what << ": " << error.substr(0, 200);
      EXPECT_EQ(folder.ReadFile("Data.tarv"), "the archive that was there") << what;
      continue;
    }
    ASSERT_EQ(packed, 1) << what << ": " << error;
    PackedArchive a;
    ASSERT_EQ(OpenArchiveOnFile(a, path, nullptr), 0) << what;
    EXPECT_EQ(test::ReadArchiveMember(a, c.path), "bytes") << what;
    DisposeArchive(a);
  }
}

// What the read step hook does in the next test: truncate the file at the first read, grow it at every
// read, or rewrite it in place through a shared mapping (its size and times left as they were) at the first
// read or at every read.
enum class Change { kTruncateOnce, kGrowAlways, kRewriteOnce, kRewriteAlways };
Change gChange;
std::string gChangedFile;
char* gMapped = nullptr;  // the file, mapped shared and written once before it is read
size_t gMappedSize = 0;

// What the rewrites put into the file: at the first read the rewrite's bytes, at every read other ones.
std::string Rewritten(int attempt) { return test::NoiseData(gMappedSize, uint32_t(50 + attempt)); }

void ChangeTheFile(int attempt) {
  if (gChange == Change::kTruncateOnce && attempt == 0) {
    ASSERT_EQ(truncate(gChangedFile.c_str(), 1000), 0);
  }
  if (gChange == Change::kGrowAlways) {
    FILE* f = fopen(gChangedFile.c_str(), "ab");
    fputc('+', f);
    fclose(f);
  }
  if (gChange == Change::kRewriteAlways || (gChange == Change::kRewriteOnce && attempt == 0)) {
    const std::string bytes = Rewritten(gChange == Change::kRewriteOnce ? 0 : attempt);
    std::memcpy(gMapped, bytes.data(), bytes.size());
  }
}

// A file that changes while it is read is read again from its name: truncated during the first read it is
// stored whole as it became, and one that changes during every read is refused, naming it; never a torn
// mix of two states, even when a write through a shared mapping leaves its size and times as they were
// (the pages written once before the pack, so that the later writes change no time).
TEST(ArchivePack, StoresAFileOnlyAsOneWholeState) {
  const std::string original = test::NoiseData(300000, 9);
  gMappedSize = original.size();
  const struct {
    Change change;
    std::string stored;  // empty: refused
  } cases[] = {{Change::kTruncateOnce, original.substr(0, 1000)},
               {Change::kGrowAlways, ""},
               {Change::kRewriteOnce, Rewritten(0)},
               {Change::kRewriteAlways, ""}};
  for (const auto& c : cases) {
    test::TempGameFolder folder;
    gChangedFile = folder.WriteFile("in/sub/big.bin", original);
    gChange = c.change;
    const int fd = open(gChangedFile.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    void* mapped = mmap(nullptr, gMappedSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    ASSERT_NE(mapped, MAP_FAILED);
    gMapped = static_cast<char*>(mapped);
    if (c.change == Change::kRewriteOnce || c.change == Change::kRewriteAlways)
      std::memcpy(gMapped, original.data(), original.size());
    authoring::PackSource source;
    std::vector<authoring::PackSourceEntry> entries;
    std::string error, data;
    ASSERT_TRUE(source.Open(folder.PathOf("in"), error)) << error;
    ASSERT_TRUE(source.List(entries, error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_EQ(entries[1].relative, "sub/big.bin");
    authoring::hooks::gPackSourceReadStep = ChangeTheFile;
    const bool read = source.Read(entries[1], data, error);
    authoring::hooks::gPackSourceReadStep = nullptr;
    munmap(mapped, gMappedSize);
    EXPECT_EQ(read, !c.stored.empty()) << int(c.change);
    if (!c.stored.empty()) {
      EXPECT_TRUE(data == c.stored) << int(c.change) << ": stored " << data.size() << " bytes";
    } else {
      EXPECT_EQ(error, "cannot read " + folder.PathOf("in/sub/big.bin") +
                           " as one whole state: it changed during each of 4 reads")
          << int(c.change);
    }
  }
}

}  // namespace
