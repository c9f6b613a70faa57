/*
 * Pins the low-level rules of the archive format against fixed expected values, without packing or
 * opening an archive. Each test calls the helpers directly on small inputs: key derivation, the
 * XOR cipher, search names and their records, code page choice and the stored size of a file. Most
 * tests walk a table of cases and stream the case into the failure message, because one loop
 * serves every row.
 */
#include "files/archive_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/codepage_lead_bytes.h"
#include "files/crc32.h"

namespace {

// Writes two digits per byte, high half first and zeros kept, so a 7-byte key always gives 14
// characters that compare as text.
std::string Hex(const uint8_t* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

TEST(ArchiveFormat, Crc32OfTheCheckString) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
}

TEST(ArchiveFormat, DerivedKeysMatchValuesComputedElsewhere) {
  // Expected keys come from an independent CRC-32 over the even and odd bytes of the key strings.
  struct Case {
    std::string keyString;
    const char* key;
  } cases[] = {
      {"ab", "c1063a490d30cb"},        // below 4 bytes: "abQUVMLOTP" is hashed
      {"QUVMLOTP", "3d700e0a213c5f"},  // the default key string
      {"KeyString", "ca9527cbef1f45"},
      {"KZERE.DATBASICDATA", "a9a82a304b271e"},  // key string of ZERE.DAT in BASICDATA with key K
  };
  for (const auto& c : cases) {
    uint8_t key[ARCHIVE_KEY_SIZE];
    DeriveArchiveKey(c.keyString.data(), c.keyString.size(), key);
    EXPECT_EQ(Hex(key, ARCHIVE_KEY_SIZE), c.key) << "key string " << c.keyString;
  }
  // A length of 0 does not mean an empty key string, so that form needs terminated text.
  uint8_t byLength[ARCHIVE_KEY_SIZE], byTerminator[ARCHIVE_KEY_SIZE];
  DeriveArchiveKey("KeyString", 9, byLength);
  DeriveArchiveKey("KeyString", 0, byTerminator);
  EXPECT_EQ(Hex(byLength, 7), Hex(byTerminator, 7)) << "length 0 means up to the terminator";
}

TEST(ArchiveFormat, XorRunsTheKeyFromThePosition) {
  const uint8_t key[ARCHIVE_KEY_SIZE] = {1, 2, 3, 4, 5, 6, 7};
  // The last position needs more than 32 bits: 2^40 mod 7 is 2, so 2^40 + 5 starts at key[0],
  // while a position cut to 32 bits would start at key[5].
  for (uint64_t position : {uint64_t{0}, uint64_t{3}, uint64_t{6}, (uint64_t{1} << 40) + 5}) {
    // 56 bytes are eight whole turns of the 7-byte key and 57 leave one byte over; 0 must touch
    // nothing.
    for (size_t length : {size_t{0}, size_t{5}, size_t{56}, size_t{57}, size_t{200}}) {
      std::vector<uint8_t> data(length, 0xA0);
      XorArchiveData(data.data(), length, position, key);
      for (size_t i = 0; i < length; ++i) {
        ASSERT_EQ(data[i], 0xA0 ^ key[(position + i) % 7]) << "position " << position << " byte " << i;
      }
    }
  }
}

TEST(ArchiveFormat, SearchNamesPadAndUpperCase) {
  struct Case {
    std::string name;
    uint32_t codePage;
    // Counts groups of four bytes, so padded holds 4 * units bytes. A name that fills its last
    // group gets another group of zeros: 4 bytes give 2 units, 7 bytes also 2, 3 bytes give 1.
    uint16_t units;
    std::string padded;
    // Bytes of the name up to the separator, which is not counted itself.
    size_t consumed;
  } cases[] = {
      {"ABCD", 932, 2, std::string("ABCD\0\0\0\0", 8), 4},
      {"abcdefg", 932, 2, std::string("ABCDEFG\0", 8), 7},
      {"Map/Map001.mps", 932, 1, std::string("MAP\0", 4), 3},
      {"x\\y", 1252, 1, std::string("X\0\0\0", 4), 1},
      // CP932 "表" is 0x95 0x5C: its trail byte is no separator; "ａ" (0x82 0x81) keeps its trail byte.
      {"\x95\x5C"
       "a",
       932, 1,
       std::string("\x95\x5C"
                   "A\0",
                   4),
       3},
      {"\x82\x81", 932, 1, std::string("\x82\x81\0\0", 4), 2},
      // Trail bytes of CP936/949/950 are not upper-cased either.
      {"\xB1\x61", 949, 1, std::string("\xB1\x61\0\0", 4), 2},
      // In a single-byte code page the same bytes are two characters.
      {"\xB1\x61", 1252, 1, std::string("\xB1\x41\0\0", 4), 2},
      // UTF-16LE works in 2-byte units.
      {std::string("a\0/\0", 4), 1200, 1, std::string("A\0\0\0", 4), 2},
      // UTF-16BE: the letter is the second byte of its unit; a byte 'a' in the high half is no letter.
      {std::string("\0ba\0\0/", 6), 1201, 2, std::string("\0Ba\0\0\0\0\0", 8), 4},
      // 4-byte units, little- and big-endian.
      {std::string("a\0\0\0\\\0\0\0", 8), 32766, 2, std::string("A\0\0\0\0\0\0\0", 8), 4},
      {std::string("\0\0\0a", 4), 32767, 2, std::string("\0\0\0A\0\0\0\0", 8), 4},
  };
  for (const auto& c : cases) {
    ArchiveSearchName s;
    EXPECT_EQ(MakeArchiveSearchName(c.name, c.codePage, s), c.consumed) << c.name;
    EXPECT_EQ(s.units, c.units) << c.name;
    EXPECT_EQ(s.padded, c.padded) << c.name;
    // Summed over the upper-cased bytes as unsigned values, modulo 65536; the padding zeros add
    // nothing. "ABCD" gives 266.
    uint16_t sum = 0;
    for (unsigned char ch : c.padded) sum += ch;
    EXPECT_EQ(s.checksum, sum) << c.name;
  }
}

TEST(ArchiveFormat, NameRecordsMatchRegardlessOfCase) {
  ArchiveSearchName upper, lower;
  MakeArchiveSearchName("ZERE.DAT", 932, upper);
  MakeArchiveSearchName("zere.dat", 932, lower);
  // The record is the unit count, the checksum and the padded name, both numbers low byte first.
  // ZERE.DAT has 3 units and checksum 573 (0x023D), so it starts 3, 0, 0x3D, 2 and is 16 bytes
  // long.
  std::vector<uint8_t> record = {uint8_t(upper.units), 0, uint8_t(upper.checksum),
                                 uint8_t(upper.checksum >> 8)};
  record.insert(record.end(), upper.padded.begin(), upper.padded.end());
  EXPECT_TRUE(ArchiveNameMatches(record.data(), record.size(), lower));
  // The byte left out is a padding zero, so only the size passed in can reject the record.
  EXPECT_FALSE(ArchiveNameMatches(record.data(), record.size() - 1, lower)) << "record cut short";
  ArchiveSearchName other;
  MakeArchiveSearchName("ZERE.DAX", 932, other);
  EXPECT_FALSE(ArchiveNameMatches(record.data(), record.size(), other));
}

// 1250 is a real Windows code page but falls back just as 0 does.
TEST(ArchiveFormat, UnknownCodePagesReadAs932) {
  EXPECT_EQ(ValidateArchiveCodePage(1250), 932u);
  EXPECT_EQ(ValidateArchiveCodePage(0), 932u);
  for (uint32_t cp : {932u, 936u, 949u, 950u, 1252u, 65001u, 1200u, 1201u, 32764u, 32766u, 32767u}) {
    EXPECT_EQ(ValidateArchiveCodePage(cp), cp);
  }
}

TEST(ArchiveFormat, StoredLayoutOfEveryCoding) {
  struct Case {
    const char* what;
    // When partial, the stored length is huffmanSize plus what remains of the LZ output, or of the
    // plain data without LZ, after 2 * huffmanKb * 1024 bytes. For 2049 bytes at 1 KB that is 900
    // + 1 = 901; at 2048 nothing remains and the file counts as whole.
    uint64_t dataSize, lzSize, huffmanSize;
    uint8_t huffmanKb;
    bool partial;
    uint64_t stored;
  } cases[] = {
      {"plain", 100, ARCHIVE_NOT_CODED, ARCHIVE_NOT_CODED, 0, false, 100},
      {"lz", 100, 40, ARCHIVE_NOT_CODED, 0, false, 40},
      {"huffman whole by 255", 5000, ARCHIVE_NOT_CODED, 900, 255, false, 900},
      {"huffman whole by size", 2048, ARCHIVE_NOT_CODED, 900, 1, false, 900},
      {"huffman partial", 2049, ARCHIVE_NOT_CODED, 900, 1, true, 901},
      {"huffman kb 0", 10, ARCHIVE_NOT_CODED, 30, 0, true, 40},
      {"lz + huffman partial", 100000, 5000, 1500, 2, true, 1500 + 5000 - 4096},
      {"empty", 0, ARCHIVE_NOT_CODED, ARCHIVE_NOT_CODED, 0, false, 0},
  };
  for (const auto& c : cases) {
    ArchiveFileRecord r;
    r.dataSize = c.dataSize;
    r.lzSize = c.lzSize;
    r.huffmanSize = c.huffmanSize;
    ArchiveStoredLayout layout;
    ASSERT_TRUE(GetArchiveStoredLayout(r, c.huffmanKb, layout)) << c.what;
    EXPECT_EQ(layout.partial, c.partial) << c.what;
    EXPECT_EQ(layout.storedLength, c.stored) << c.what;
  }
  // With an extent of 0 the full data size is added to the Huffman size; these two would wrap to
  // 2^64 - 8, so the call must fail instead of giving a length.
  ArchiveFileRecord overflow;
  overflow.dataSize = UINT64_MAX - 1;
  overflow.huffmanSize = UINT64_MAX - 5;
  ArchiveStoredLayout layout;
  EXPECT_FALSE(GetArchiveStoredLayout(overflow, 0, layout));
}

}  // namespace
