/*
 * Packs sample files into an archive with the test fixture, opens it from disk or from a byte
 * buffer, and checks what the reader returns for lookups, folder changes, streams, listings and
 * bad input. OpenedArchive owns the packed bytes and the archive opened on them, so disposal
 * follows scope, while ReadAll and List turn a stream or a search into one value that can be
 * compared. Folder changes and stream positions carry over from one check to the next, so the
 * order of the statements within a test matters.
 */
#include "files/archive_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "files/archive_listing.h"
#include "files/archive_stream.h"
#include "support/archive_fixture.h"

namespace {

using test::ArchiveCoding;
using test::ArchivePackFile;
using test::ArchivePackOptions;

// The order matters: the round-trip test uses `mode >= kFromMemory` to pick out the modes that
// open a byte buffer, so a new file-based mode has to go before kFromMemory.
enum class OpenMode { kOnFile, kIntoMemory, kFromMemory, kFromMemoryEnciphered };

const char* ModeName(OpenMode m) {
  switch (m) {
    case OpenMode::kOnFile:
      return "on file";
    case OpenMode::kIntoMemory:
      return "into memory";
    case OpenMode::kFromMemory:
      return "from memory";
    default:
      return "from memory, kept enciphered";
  }
}

// Opens packed bytes in one of the four ways.
class OpenedArchive {
 public:
  // Takes the bytes by value, so an open that works in place changes only this object's copy and
  // the caller can use the same packed bytes for the next mode. The file is written in every mode,
  // even where only the buffer is opened. A failed open is kept in result() for the test to check.
  OpenedArchive(std::vector<uint8_t> bytes, OpenMode mode, const std::string* key)
      : bytes_(std::move(bytes)) {
    const std::string path = folder_.WriteFile("Test.tarv", bytes_);
    switch (mode) {
      case OpenMode::kOnFile:
        result_ = OpenArchiveOnFile(archive_, path, key);
        break;
      case OpenMode::kIntoMemory:
        result_ = OpenArchiveIntoMemory(archive_, path, key, false);
        break;
      case OpenMode::kFromMemory:
      case OpenMode::kFromMemoryEnciphered:
        // The first false asks for the image to be used in place, not copied, so bytes_ must stay
        // unchanged in size and alive until the archive is disposed.
        result_ = OpenArchiveFromMemory(archive_, bytes_.data(), bytes_.size(), false,
                                        mode == OpenMode::kFromMemoryEnciphered, key, nullptr);
        break;
    }
  }
  // Runs before the members are destroyed, so the buffer and the folder with the file still exist
  // while the archive lets go of them.
  ~OpenedArchive() { DisposeArchive(archive_); }
  int result() const { return result_; }
  PackedArchive& archive() { return archive_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  test::TempGameFolder folder_;
  std::vector<uint8_t> bytes_;
  PackedArchive archive_;
  int result_ = -1;
};

// The whole file through a stream, in reads of `chunk` bytes; "<missing>" or "<damaged>" on failure.
std::string ReadAll(PackedArchive& archive, const std::string& path, size_t chunk = 4096) {
  PackedArchiveStream s;
  // Nothing was opened here, so this return needs no close; both later returns close the stream
  // first.
  if (OpenArchiveStream(s, archive, path, false) != 0) return "<missing>";
  std::string out;
  std::vector<char> buffer(chunk);
  for (;;) {
    int64_t n = ReadArchiveStream(s, buffer.data(), buffer.size());
    if (n < 0) {
      CloseArchiveStream(s);
      return "<damaged>";
    }
    if (n == 0) break;
    out.append(buffer.data(), size_t(n));
  }
  CloseArchiveStream(s);
  return out;
}

struct Variant {
  const char* what;
  ArchivePackOptions options;
};

// The option objects are changed step by step and copied into the list at each push, so settings
// carry over: "raw table, Huffman extent 0" still has the key "SecretKey", and "no cipher, raw
// table" still has huffmanKb 2. Reordering the lines changes what is tested.
std::vector<Variant> Variants() {
  std::vector<Variant> v;
  v.push_back({"default key, packed table, whole Huffman", {}});
  ArchivePackOptions o;
  o.keyString = "SecretKey";
  o.huffmanKb = 1;  // partial Huffman for inputs above 2 KB
  v.push_back({"own key, partial Huffman", o});
  o.huffmanKb = 0;
  o.rawTable = true;
  v.push_back({"raw table, Huffman extent 0", o});
  ArchivePackOptions plain;
  plain.noKey = true;
  plain.huffmanKb = 2;
  v.push_back({"no cipher", plain});
  plain.rawTable = true;
  v.push_back({"no cipher, raw table", plain});
  ArchivePackOptions shortKey;
  shortKey.keyString = "ab";
  v.push_back({"key shorter than 4 bytes", shortKey});
  return v;
}

TEST(ArchiveReader, EveryStorageVariantReadsBackByteIdentical) {
  const std::vector<ArchivePackFile> files = test::SampleArchiveFiles();
  for (const Variant& variant : Variants()) {
    const std::vector<uint8_t> bytes = test::PackArchive(files, variant.options);
    // A variant without a key string, the one with no cipher included, opens with a null key; the
    // pointer refers into `variant`, which outlives the open.
    const std::string* key = variant.options.keyString ? &*variant.options.keyString : nullptr;
    for (OpenMode mode :
         {OpenMode::kOnFile, OpenMode::kIntoMemory, OpenMode::kFromMemory, OpenMode::kFromMemoryEnciphered}) {
      // The open from memory is tried only for archives packed with code page 932.
      if (mode >= OpenMode::kFromMemory && variant.options.codePage != 932) continue;
      OpenedArchive opened(bytes, mode, key);
      ASSERT_EQ(opened.result(), 0) << variant.what << ", " << ModeName(mode);
      for (const ArchivePackFile& f : files) {
        // A path ending in '/' stands for a folder, which has no data to read back.
        if (f.path.back() == '/') continue;
        EXPECT_EQ(ReadAll(opened.archive(), f.path), f.data)
            << f.path << " in " << variant.what << ", " << ModeName(mode);
        // Seven bytes do not divide most sizes evenly: a 3000-byte file takes 428 full reads and a
        // last one of 4 bytes, so a stream that loses its place between reads shows up. Larger
        // files are left out to limit the number of reads.
        if (f.data.size() < 4000) {
          EXPECT_EQ(ReadAll(opened.archive(), f.path, 7), f.data) << f.path << " in small reads";
        }
      }
    }
  }
}

// Opening in place rewrites the caller's buffer, and disposal has to undo that. `bytes` must not
// be resized or freed in between, as the archive works on that memory.
TEST(ArchiveReader, CallerImageIsRestoredOnDispose) {
  std::vector<uint8_t> bytes = test::PackArchive(test::SampleArchiveFiles(), {});
  const std::vector<uint8_t> original = bytes;
  PackedArchive archive;
  ASSERT_EQ(OpenArchiveFromMemory(archive, bytes.data(), bytes.size(), false, false, nullptr, nullptr), 0);
  EXPECT_NE(bytes, original) << "the image is deciphered in place";
  DisposeArchive(archive);
  EXPECT_EQ(bytes, original);
}

TEST(ArchiveReader, WrongKeyOrHeaderFailsToOpen) {
  ArchivePackOptions o;
  o.keyString = "RightKey";
  std::vector<uint8_t> bytes = test::PackArchive(test::SampleArchiveFiles(), o);
  const std::string wrong = "WrongKey";
  OpenedArchive wrongKey(bytes, OpenMode::kOnFile, &wrong);
  EXPECT_EQ(wrongKey.result(), -1);
  // Each damaged header starts from a fresh copy with a single byte changed and is opened with the
  // right key, so only the header can be the cause of the failure.
  std::vector<uint8_t> badVersion = bytes;
  badVersion[2] = 7;
  EXPECT_EQ(OpenedArchive(badVersion, OpenMode::kOnFile, &o.keyString.value()).result(), -1);
  std::vector<uint8_t> badMagic = bytes;
  badMagic[0] = 'X';
  EXPECT_EQ(OpenedArchive(badMagic, OpenMode::kIntoMemory, &o.keyString.value()).result(), -1);
  PackedArchive missing;
  EXPECT_EQ(OpenArchiveOnFile(missing, "/nonexistent/zere/Data.tarv", nullptr), -1);
}

TEST(ArchiveReader, LookupsIgnoreCaseAndSeparatorsButNotTrailBytes) {
  OpenedArchive opened(test::PackArchive(test::SampleArchiveFiles(), {}), OpenMode::kOnFile, nullptr);
  ASSERT_EQ(opened.result(), 0);
  PackedArchive& a = opened.archive();
  const std::string zere = test::SampleData(3000, 1);
  // Paths are resolved from the current folder, still the root here. A ".." is fine below the
  // root, as in "MapData/../BasicData", but fails at the root itself. The byte strings are code
  // page 932 text, in which 0x5C can be the second half of a character; the case with "\x95/"
  // leaves that half out and so names no folder.
  struct Case {
    const char* path;
    bool found;
  } cases[] = {
      {"BASICDATA/ZERE.DAT", true},
      {"basicdata\\zere.dat", true},
      {"/BasicData/Zere.dat", true},
      {"BasicData/./Zere.dat", true},
      {"MapData/../BasicData/Zere.dat", true},
      {"../BasicData/Zere.dat", false},  // ".." at the root
      {"BasicData", false},              // a folder opens no stream
      {"BasicData/", false},
      {"BasicData/Missing.dat", false},
      {"Nowhere/Zere.dat", false},
      {"\x95\x5C/\x83\x5C\x83\x74\x83\x67.TXT", true},  // 0x5C trail bytes are no separators
      {"\x95/\x83\x5C\x83\x74\x83\x67.txt", false},
      {"Picture/Face/deep/er/still/x.txt", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindArchiveFile(a, c.path).has_value(), c.found) << c.path;
  }
  EXPECT_EQ(ReadAll(a, "basicdata\\zere.dat"), zere);
  // Changing folder: relative lookups, failure keeps or restores the current folder.
  ASSERT_EQ(ChangeArchiveDirectory(a, "Picture\\Face", false, nullptr), 0);
  EXPECT_TRUE(FindArchiveFile(a, "A.PNG").has_value());
  // The third argument asks for the starting folder back on failure. The walk enters "deep" and
  // fails at "nothing", yet "A.PNG" is found again from Picture/Face.
  EXPECT_EQ(ChangeArchiveDirectory(a, "deep/nothing", true, nullptr), -1);
  EXPECT_TRUE(FindArchiveFile(a, "A.PNG").has_value()) << "restored after a failed change";
  ArchiveSearchName failed;
  // Without the restore the walk stays in "deep", so the later lookup starts at "er". `failed`
  // receives the part that was not found, in upper case; only its first 7 characters are compared
  // because the name may be padded after them.
  EXPECT_EQ(ChangeArchiveDirectory(a, "deep/nothing/x", false, &failed), -1);
  EXPECT_EQ(failed.padded.substr(0, 7), "NOTHING");
  EXPECT_TRUE(FindArchiveFile(a, "er/still/x.txt").has_value()) << "left where the walk got to";
  // Back to the root, which the full paths below depend on.
  EXPECT_EQ(ChangeArchiveDirectory(a, "/", false, nullptr), 0);
  EXPECT_TRUE(FindArchiveFile(a, "top.bin").has_value());
  auto info = GetArchiveFileInfo(a, "BasicData/Zere.dat");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->size, 3000u);
}

TEST(ArchiveReader, StreamsEndSeekAndTell) {
  OpenedArchive opened(test::PackArchive(test::SampleArchiveFiles(), {}), OpenMode::kOnFile, nullptr);
  ASSERT_EQ(opened.result(), 0);
  for (const char* path : {"BasicData/Zere.dat", "MapData/Map002.mps"}) {  // plain and packed
    PackedArchiveStream s;
    ASSERT_EQ(OpenArchiveStream(s, opened.archive(), path, false), 0);
    const uint64_t size = s.record.dataSize;
    std::vector<char> buffer(size + 10);
    EXPECT_EQ(ReadArchiveStream(s, buffer.data(), size), int64_t(size)) << path;
    // The end test turns true only once a read comes up short, not when the position reaches the
    // end: after `size` bytes it is 0, and after one more read, which gets nothing, it is -1.
    EXPECT_EQ(ArchiveStreamAtEnd(s), 0) << "reading exactly to the end leaves the end test false";
    EXPECT_EQ(ReadArchiveStream(s, buffer.data(), 1), 0);
    EXPECT_EQ(ArchiveStreamAtEnd(s), -1);
    // The last argument is the origin: 0 for the start, 1 for the current position, 2 for the end.
    // Five bytes before the end, a read of 100 delivers 5.
    EXPECT_EQ(SeekArchiveStream(s, -5, 2), 0);
    EXPECT_EQ(ArchiveStreamAtEnd(s), 0) << "a seek clears the end test";
    EXPECT_EQ(TellArchiveStream(s), int64_t(size - 5));
    EXPECT_EQ(ReadArchiveStream(s, buffer.data(), 100), 5);
    SeekArchiveStream(s, 100, 2);
    EXPECT_EQ(TellArchiveStream(s), int64_t(size)) << "beyond the end clamps to the end";
    SeekArchiveStream(s, -10, 0);
    EXPECT_EQ(TellArchiveStream(s), 0) << "a negative result clamps to 0";
    // Starts from the position 0 left by the clamp above, so 3 and then 4 forward give 7.
    SeekArchiveStream(s, 3, 1);
    SeekArchiveStream(s, 4, 1);
    EXPECT_EQ(TellArchiveStream(s), 7);
    // From position 7 this sum does not fit in int64_t, so the seek has to clamp without
    // overflowing.
    SeekArchiveStream(s, INT64_MAX, 1);
    EXPECT_EQ(TellArchiveStream(s), int64_t(size));
    EXPECT_EQ(CheckArchiveStreamIdle(s), 1);
    CloseArchiveStream(s);
  }
}

// Names in the order the search yields them, folders marked with a trailing "/". The first match
// is already in `data` when the search opens, hence the do-while; no match gives an empty list.
std::vector<std::string> List(PackedArchive& a, const std::string& pattern) {
  std::vector<std::string> names;
  FindData data;
  auto handle = FindFirstInArchive(a, pattern, data);
  if (!handle) return names;
  do {
    names.push_back(data.name + (data.folder ? "/" : ""));
  } while (FindNextInArchive(*handle, data) == 0);
  return names;
}

TEST(ArchiveReader, ListingsFollowTheArchiveWildcards) {
  OpenedArchive opened(test::PackArchive(test::SampleArchiveFiles(), {}), OpenMode::kOnFile, nullptr);
  ASSERT_EQ(opened.result(), 0);
  PackedArchive& a = opened.archive();
  using V = std::vector<std::string>;
  // "./" and "../" follow the stored entries and are listed even for an empty folder; the root has
  // "./" only.
  EXPECT_EQ(List(a, "Picture/Face/*"), (V{"A.PNG", "A.B.PNG", "deep/", "./", "../"}));
  // For "A.B.PNG" the star takes "A", the dot matches, and then "P" meets "B" and fails.
  EXPECT_EQ(List(a, "Picture\\Face\\*.PNG"), (V{"A.PNG"})) << "the star stops at the first '.'";
  EXPECT_EQ(List(a, "picture/face/?.png"), (V{"A.PNG"}));
  EXPECT_EQ(List(a, "*"),
            (V{"BasicData/", "MapData/", "Picture/", "表/", "Empty.txt", "EmptyFolder/", "top.bin", "./"}));
  EXPECT_EQ(List(a, "EmptyFolder/*"), (V{"./", "../"}));
  EXPECT_EQ(List(a, "MapData/Map00?.mps"), (V{"Map001.mps", "Map002.mps"}));
  EXPECT_EQ(List(a, "Missing/*"), V{});
  EXPECT_EQ(List(a, "*.zzz"), V{});
  EXPECT_EQ(List(a, "\x95\x5C/*.txt"), (V{"ソフト.txt"}));
  FindData data;
  auto h = FindFirstInArchive(a, "BasicData/Zere.dat", data);
  ASSERT_TRUE(h);
  EXPECT_EQ(data.size, 3000u);
  EXPECT_FALSE(data.folder);
  EXPECT_EQ(data.creationTime.year, 2019);  // 132000000000000000 is in March 2019
}

// Tests the matcher alone, with names and patterns already in upper case. A star at the end takes
// the whole rest, dots included, while "?" needs one character. With "*C" on "ABCABC" the star
// stops at the third character, the pattern is used up and "ABC" remains, so there is no match.
TEST(ArchiveReader, PatternRuleTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] =
      {
          {"*", "ANY.THING", true}, {"*.PNG", "A.PNG", true},  {"*.PNG", "A.B.PNG", false},
          {"A*", "ABC", true},      {"**.TXT", "X.TXT", true}, {"?", "", false},
          {"A?C", "ABC", true},     {"A?C", "AC", false},      {"ABC", "ABCD", false},
          {"*C", "ABCABC", false},  // the star skips to the first 'C' only, then the name goes on
          {".", ".", true},         {"*", "..", true},
      };
  for (const auto& c : cases) {
    EXPECT_EQ(ArchivePatternMatches(c.pattern, c.name, 932), c.match) << c.pattern << " vs " << c.name;
  }
}

}  // namespace
