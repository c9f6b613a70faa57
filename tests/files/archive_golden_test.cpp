// Values computed outside this code from the format's rules, so packer and reader cannot share a misreading.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "authoring/archive_packer.h"
#include "authoring/temp_game_folder.h"
#include "files/archive_format.h"
#include "files/archive_reader.h"
#include "files/archive_stream.h"
#include "files/archive_table.h"

namespace {

std::string Hex(const uint8_t* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) s += std::string{digits[p[i] >> 4], digits[p[i] & 15]};
  return s;
}

TEST(ArchiveGolden, StoredBytesOfAFileFollowTheCipherRule) {
  // The file DIR/A.TXT with the default key: its key string is QUVMLOTP + A.TXT + DIR, and stored byte k is
  // XORed with key[(15 + k) mod 7] for its 15 bytes.
  const std::string data = "Hello, archive!";
  const std::vector<uint8_t> bytes = test::PackArchive({{"dir/a.txt", data}}, {});
  test::TempGameFolder folder;
  PackedArchive a;
  ASSERT_EQ(OpenArchiveOnFile(a, folder.WriteFile("x.tarv", bytes), nullptr), 0);
  auto found = FindArchiveFile(a, "DIR/A.TXT");
  ASSERT_TRUE(found);
  uint8_t key[ARCHIVE_KEY_SIZE];
  DeriveArchiveFileKey(a, found->record, found->directory, key);
  EXPECT_EQ(Hex(key, 7), "f08b6890dc5c17");
  const uint64_t at = a.header.dataStart + found->record.dataOffset;
  EXPECT_EQ(Hex(bytes.data() + at, data.size()), "c30dfcb0333bd0ea1af3b4356195aa");
  DisposeArchive(a);
}

TEST(ArchiveGolden, HeaderFieldsSitWhereTheFormatPutsThem) {
  test::ArchivePackOptions o;
  o.noKey = true;
  o.rawTable = true;
  o.programTag = 314;
  o.huffmanKb = 7;
  o.codePage = 949;
  const std::vector<uint8_t> bytes = test::PackArchive({{"a", "xyz"}}, o);
  auto u32 = [&](size_t at) {
    return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  EXPECT_EQ(bytes[0], 'D');
  EXPECT_EQ(bytes[1], 'X');
  EXPECT_EQ(bytes[2] | bytes[3] << 8, 8);
  EXPECT_EQ(u32(40), 949u);
  EXPECT_EQ(u32(44), 3u | (314u << 16));
  EXPECT_EQ(bytes[48], 7);
  // No cipher and a raw table: the name record of "a" lies plain at tableStart: L 1, checksum 'A', "A\0\0\0",
  // then the display name "a\0".
  const size_t tableStart = size_t(u32(16));
  const uint8_t record[] = {1, 0, 'A', 0, 'A', 0, 0, 0, 'a', 0};
  EXPECT_EQ(std::memcmp(bytes.data() + tableStart, record, sizeof record), 0);
  EXPECT_EQ(std::string(bytes.begin() + 64, bytes.begin() + 67), "xyz") << "plain data at dataStart";
}

TEST(ArchiveTable, SharesArchivesByPathAndSweepsWhenFull) {
  CloseUnusedArchives(true);
  test::ArchivePackOptions o;
  o.noKey = true;  // the shared image is never deciphered in place
  std::vector<uint8_t> image = test::PackArchive({{"a.txt", "A"}}, o);
  ArchiveOpenRequest r;
  r.keyPath = "/GAME/DATA.TARV";
  r.image = image.data();
  r.imageSize = image.size();
  const int first = OpenOrReuseArchive(r);
  ASSERT_GE(first, 0);
  EXPECT_EQ(OpenOrReuseArchive(r), first) << "the same path gives the same entry";
  EXPECT_EQ(ArchiveReferenceCount(first), 2);
  r.hint = first;
  EXPECT_EQ(OpenOrReuseArchive(r), first);
  EXPECT_EQ(ArchiveReferenceCount(first), 3);
  // Fill the table; every other archive is in use.
  r.hint = -1;
  for (int i = 1; i < ARCHIVE_TABLE_SIZE; ++i) {
    r.keyPath = "/GAME/" + std::to_string(i) + ".TARV";
    ASSERT_GE(OpenOrReuseArchive(r), 0) << i;
  }
  EXPECT_EQ(OpenArchiveCount(), ARCHIVE_TABLE_SIZE);
  r.keyPath = "/GAME/ONE MORE.TARV";
  EXPECT_EQ(OpenOrReuseArchive(r), -1) << "full, nothing unused";
  const int unused = FindArchiveByPath("/GAME/7.TARV");
  ReleaseArchiveReference(unused);
  ReleaseArchiveReference(unused);
  EXPECT_EQ(ArchiveReferenceCount(unused), 0) << "never below 0";
  EXPECT_EQ(OpenOrReuseArchive(r), unused) << "a sweep frees the unused entry";
  EXPECT_EQ(FindArchiveByImage(image.data()), first);
  EXPECT_EQ(CloseUnusedArchives(true), ARCHIVE_TABLE_SIZE);
  EXPECT_EQ(OpenArchiveCount(), 0);
}

}  // namespace
