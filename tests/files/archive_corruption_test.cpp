// Damaged archives: every truncation and random byte flips of a small archive must open cleanly or fail,
// and every read must give the data or fail, never crash, hang or allocate hugely.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "files/archive_listing.h"
#include "files/archive_reader.h"
#include "files/archive_stream.h"
#include "support/archive_fixture.h"

namespace {

using test::ArchiveCoding;

std::vector<test::ArchivePackFile> SmallFiles() {
  return {
      {"a.txt", test::SampleData(60, 1), ArchiveCoding::kPlain},
      {"B/lz.dat", test::SampleData(200, 2), ArchiveCoding::kLz},
      {"B/C/h.dat", test::SampleData(150, 3), ArchiveCoding::kHuffman},
      {"B/C/both.dat", test::SampleData(400, 4), ArchiveCoding::kBoth},
      {"part.dat", test::SampleData(2100, 5), ArchiveCoding::kHuffman},
  };
}

// Opens, lists and reads everything; returns how many files read back intact.
int Exercise(PackedArchive& archive, const std::vector<test::ArchivePackFile>& files) {
  int intact = 0;
  for (const char* pattern : {"*", "B/*", "B/C/*.dat", "B/../*"}) {
    FindData data;
    auto h = FindFirstInArchive(archive, pattern, data);
    for (int guard = 0; h && guard < 100 && FindNextInArchive(*h, data) == 0; ++guard) {
    }
  }
  for (const auto& f : files) {
    PackedArchiveStream s;
    if (OpenArchiveStream(s, archive, f.path, false) != 0) continue;
    std::string out;
    char buffer[512];
    int64_t n;
    while ((n = ReadArchiveStream(s, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
    SeekArchiveStream(s, -3, 2);
    ReadArchiveStream(s, buffer, 10);
    CloseArchiveStream(s);
    intact += out == f.data;
  }
  return intact;
}

void TryAllModes(const test::TempGameFolder& folder, const std::vector<uint8_t>& bytes,
                 const std::string& path, const std::vector<test::ArchivePackFile>& files) {
  // A fresh name each time: truncating and rewriting one file would wait for the disk.
  static int serial = 0;
  const std::string file = folder.WriteFile("x" + std::to_string(++serial) + ".tarv", bytes);
  for (int mode = 0; mode < 3; ++mode) {
    PackedArchive a;
    std::vector<uint8_t> image = bytes;
    int r = mode == 0 ? OpenArchiveOnFile(a, file, nullptr)
            : mode == 1
                ? OpenArchiveIntoMemory(a, file, nullptr, false)
                : OpenArchiveFromMemory(a, image.data(), image.size(), false, false, nullptr, nullptr);
    if (r == 0) Exercise(a, files);
    DisposeArchive(a);
    if (mode == 2) {
      ASSERT_EQ(image, bytes) << "the caller's image comes back as it was, " << path;
    }
  }
  std::remove(file.c_str());
}

TEST(ArchiveCorruption, EveryTruncationFailsCleanly) {
  test::TempGameFolder folder;
  for (bool rawTable : {false, true}) {
    test::ArchivePackOptions o;
    o.huffmanKb = 1;
    o.rawTable = rawTable;
    const auto files = SmallFiles();
    const std::vector<uint8_t> bytes = test::PackArchive(files, o);
    {
      PackedArchive whole;
      std::vector<uint8_t> image = bytes;
      ASSERT_EQ(OpenArchiveFromMemory(whole, image.data(), image.size(), true, false, nullptr, nullptr), 0);
      EXPECT_EQ(Exercise(whole, files), int(files.size())) << "the undamaged archive reads back";
      DisposeArchive(whole);
    }
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + cut);
      TryAllModes(folder, shorter, "cut at " + std::to_string(cut), files);
    }
  }
}

TEST(ArchiveCorruption, RandomByteFlipsNeverCrash) {
  test::ArchivePackOptions o;
  o.huffmanKb = 1;
  o.rawTable = true;  // flips then reach the records directly
  const auto files = SmallFiles();
  test::TempGameFolder folder;
  for (bool raw : {true, false}) {
    o.rawTable = raw;
    o.noKey = raw;
    const std::vector<uint8_t> bytes = test::PackArchive(files, o);
    std::mt19937 random(raw ? 7 : 11);
    for (int round = 0; round < 400; ++round) {
      std::vector<uint8_t> damaged = bytes;
      const int flips = 1 + int(random() % 4);
      for (int i = 0; i < flips; ++i) {
        // Half of the flips go to the header or the last 256 bytes, where sizes and offsets live.
        size_t at = random() % damaged.size();
        if (random() % 2) at = random() % 2 ? random() % 64 : damaged.size() - 1 - random() % 256;
        damaged[at] ^= uint8_t(1u << (random() % 8));
      }
      TryAllModes(folder, damaged, "round " + std::to_string(round), files);
    }
  }
}

}  // namespace
