// Memory refused to the archive layer is no fault of the archive: the refusal goes on to the caller (the
// run's out-of-memory ending) instead of a failed open, damaged data or a missing file, and leaves nothing
// open and nothing marked damaged.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "files/archive_reader.h"
#include "files/archive_stream.h"
#include "files/archive_table.h"
#include "files/file_layer.h"
#include "files/game_file.h"
#include "platform/log.h"
#include "support/allocation_limit.h"
#include "support/archive_fixture.h"

namespace {

using test::ArchiveCoding;

// Allocations a sweep allows before the refusal at most: more than any of these reads makes.
constexpr size_t kSweepLimit = 2000;

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

// The descriptors open on the file `path`.
int DescriptorsOn(const std::string& path) {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(dir)) {
      char target[4096];
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      const ssize_t size = readlink(link.c_str(), target, sizeof target);
      count += size > 0 && std::string(target, size_t(size)) == path;
    }
    closedir(dir);
  }
  return count;
}

int HeldArchiveReferences() {
  int held = 0;
  for (int i = 0; i < ARCHIVE_TABLE_SIZE; ++i) held += ArchiveReferenceCount(i);
  return held;
}

enum class Outcome { kDone, kFailed, kRefused };

void PrintTo(Outcome outcome, std::ostream* out) {
  *out << (outcome == Outcome::kDone ? "done" : outcome == Outcome::kFailed ? "failed" : "refusal passed on");
}

// Each way of opening, with every allocation from the Nth on refused, for every N until the open succeeds:
// it throws with the record clear and the file closed, and never answers -1.
TEST(ArchiveRefusalTest, AnOpenWhoseMemoryIsRefusedThrowsAndLeavesNoTrace) {
  test::TempGameFolder folder;
  const std::vector<uint8_t> original = test::PackArchive(test::SampleArchiveFiles(), {});
  std::vector<uint8_t> bytes = original;
  const std::string path = folder.WriteFile("Test.tarv", bytes);
  const struct {
    const char* name;
    int (*open)(PackedArchive&, const std::string&, std::vector<uint8_t>&);
  } ways[] = {
      {"on file", [](PackedArchive& a, const std::string& p,
                     std::vector<uint8_t>&) { return OpenArchiveOnFile(a, p, nullptr); }},
      {"into memory", [](PackedArchive& a, const std::string& p,
                         std::vector<uint8_t>&) { return OpenArchiveIntoMemory(a, p, nullptr, false); }},
      {"from memory, copied",
       [](PackedArchive& a, const std::string&, std::vector<uint8_t>& image) {
         return OpenArchiveFromMemory(a, image.data(), image.size(), true, false, nullptr, "Test.tarv");
       }},
      {"from memory, in place",
       [](PackedArchive& a, const std::string&, std::vector<uint8_t>& image) {
         return OpenArchiveFromMemory(a, image.data(), image.size(), false, false, nullptr, "Test.tarv");
       }},
  };
  for (const auto& way : ways) {
    {
      PackedArchive warm;  // the folders that an open holds on to stay open from the first one on
      ASSERT_EQ(way.open(warm, path, bytes), 0) << way.name;
      DisposeArchive(warm);
    }
    const int descriptors = OpenDescriptors();
    size_t refusals = 0;
    for (size_t allowed = 0; allowed < kSweepLimit; ++allowed) {
      PackedArchive archive;
      Outcome outcome = Outcome::kDone;
      {
        test::RefuseFromNowOn refusal(allowed);
        try {
          if (way.open(archive, path, bytes) != 0) outcome = Outcome::kFailed;
        } catch (const std::bad_alloc&) {
          outcome = Outcome::kRefused;
        }
      }
      ASSERT_NE(outcome, Outcome::kFailed)
          << way.name << ": the refusal after " << allowed << " allocations was taken for a damaged archive";
      if (outcome == Outcome::kDone) {
        DisposeArchive(archive);
        EXPECT_EQ(bytes, original) << way.name
                                   << ": the caller's image is not as it was once the archive is closed";
        break;
      }
      ++refusals;
      EXPECT_FALSE(archive.isOpen) << way.name << " at " << allowed;
      EXPECT_EQ(archive.fd, -1) << way.name << " at " << allowed;
      EXPECT_EQ(OpenDescriptors(), descriptors)
          << way.name << ": the refusal at " << allowed << " left a file open";
      EXPECT_EQ(bytes, original) << way.name << ": the refusal at " << allowed
                                 << " left the caller's image changed";
    }
    EXPECT_GT(refusals, 0u) << way.name << ": no open was refused";
  }
}

// A packed file whose decoding is refused: the read throws, and once memory is there the same stream reads
// the file whole (it is not marked damaged).
TEST(ArchiveRefusalTest, AStreamWhoseDecodingIsRefusedReadsWholeOnceMemoryIsThere) {
  const std::string data = test::SampleData(50000, 3);
  for (ArchiveCoding coding : {ArchiveCoding::kLz, ArchiveCoding::kHuffman, ArchiveCoding::kBoth}) {
    test::TempGameFolder folder;
    const std::string path =
        folder.WriteFile("Test.tarv", test::PackArchive({{"CharaChip/Walker.png", data, coding}}, {}));
    PackedArchive archive;
    ASSERT_EQ(OpenArchiveOnFile(archive, path, nullptr), 0);
    PackedArchiveStream stream;
    ASSERT_EQ(OpenArchiveStream(stream, archive, "CharaChip/Walker.png", false), 0);
    std::string read(data.size(), '\0');
    Outcome outcome = Outcome::kDone;
    {
      test::RefuseFromNowOn refusal;
      try {
        if (ReadArchiveStream(stream, read.data(), read.size()) < 0) outcome = Outcome::kFailed;
      } catch (const std::bad_alloc&) {
        outcome = Outcome::kRefused;
      }
    }
    EXPECT_EQ(outcome, Outcome::kRefused)
        << "coding " << int(coding) << ": the refused decoding was not passed on";
    EXPECT_EQ(ReadArchiveStream(stream, read.data(), read.size()), int64_t(data.size()))
        << int(coding) << ": the stream stayed damaged";
    EXPECT_EQ(read, data) << int(coding);
    CloseArchiveStream(stream);
    DisposeArchive(archive);
  }
}

// A character sheet read through the file layer from the data folder's archive, with every allocation from
// the Nth on refused: it is read whole or the refusal goes on, with no file and no archive reference left
// behind (the archive's file is closed once the file layer ends). Only the file record itself may fail the open
// (logged; the caller then finds no file).
TEST(ArchiveRefusalTest, AGameFileReadUnderRefusalIsWholeOrPassesTheRefusalOn) {
  test::TempGameFolder game;
  const std::string sheet = test::SampleData(30000, 5);
  game.WriteFile("Data.tarv", test::PackArchive({{"CharaChip/Walker.png", sheet, ArchiveCoding::kBoth}}, {}));
  const std::string path = game.PathOf("Data/CharaChip/Walker.png");
  const auto start = [&] {
    EndFileLayer();
    SetFileLayerGameFolder(game.Path());
    SetUseArchives(true);
    SetArchiveExt("tarv");
  };
  platform::SetLogEnabled(true);
  size_t refusals = 0, recordsRefused = 0;
  bool whole = false;
  for (size_t allowed = 0; allowed < kSweepLimit && !whole; ++allowed) {
    start();
    std::vector<uint8_t> out;
    Outcome outcome = Outcome::kDone;
    testing::internal::CaptureStderr();
    {
      test::RefuseFromNowOn refusal(allowed);
      try {
        if (!ReadGameNamedFile(path, out)) outcome = Outcome::kFailed;
      } catch (const std::bad_alloc&) {
        outcome = Outcome::kRefused;
      }
    }
    const std::string log = testing::internal::GetCapturedStderr();
    if (outcome == Outcome::kFailed) {
      ASSERT_NE(log.find("ファイルの情報を格納するメモリの確保に失敗しました"), std::string::npos)
          << "the refusal after " << allowed << " allocations was taken for a missing or damaged file";
      ++recordsRefused;
    }
    refusals += outcome == Outcome::kRefused;
    whole = outcome == Outcome::kDone;
    if (whole) {
      EXPECT_EQ(std::string(out.begin(), out.end()), sheet);
    }
    EXPECT_EQ(HeldArchiveReferences(), 0) << "the refusal at " << allowed << " kept an archive reference";
    const uint32_t next = ArchiveFileOpen(path);
    EXPECT_EQ(next, FILE_HANDLE_FLAG) << "the refusal at " << allowed << " left a file open";
    ArchiveFileClose(next);
    EndFileLayer();
    EXPECT_EQ(DescriptorsOn(game.PathOf("Data.tarv")), 0) << "the refusal at " << allowed << " left the archive open";
  }
  platform::SetLogEnabled(false);
  EndFileLayer();
  EXPECT_TRUE(whole) << "the file was never read";
  EXPECT_GT(refusals, 0u);
  EXPECT_LE(recordsRefused, 1u) << "only the file record's own allocation fails the open";
}

}  // namespace
