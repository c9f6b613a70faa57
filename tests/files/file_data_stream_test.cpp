/*
 * Checks how game data files are read: first the field reads of a stream held in memory, then the
 * header that comes before the fields. A file's bytes go into a FileDataStream, PrepareDataFile
 * readies the body and leaves the position just behind the header, and the fields are read in
 * order. VerifyDataFileChecksum has to come last, because its sum reaches only as far as the
 * parser has read. On a mismatch it ends the process, which the tests catch as an exception.
 */
#include "files/file_data_stream.h"

#include <gtest/gtest.h>

#include "authoring/byte_writer.h"
#include "authoring/database_writers.h"
#include "authoring/scramble_writer.h"
#include "authoring/temp_game_folder.h"
#include "files/data_file_header.h"
#include "files/file_layer.h"
#include "support/fake_hooks.h"

namespace {

FileDataStream StreamOf(const std::vector<uint8_t>& bytes, bool utf8) {
  FileDataStream stream;
  stream.LoadFromMemory(bytes);
  stream.utf8 = utf8;
  return stream;
}

TEST(FileDataStreamTest, ReadsLittleEndianFields) {
  // The fields take 4 + 2 + 1 + 4 = 11 bytes, so the last ReadInt32 ends exactly at the end
  // without failing, and the ReadByte after it is the first read with nothing left.
  FileDataStream s = StreamOf(test::ByteWriter().I32(-2).I16(-3).U8(0xFE).I32(0x01020304).Take(), true);
  EXPECT_EQ(s.ReadInt32(), -2);
  EXPECT_EQ(s.ReadInt16(), -3);
  EXPECT_EQ(s.ReadByte(), 0xFE);
  EXPECT_EQ(s.ReadInt32(), 0x01020304);
  EXPECT_FALSE(s.Failed());
  EXPECT_EQ(s.ReadByte(), 0);
  EXPECT_TRUE(s.Failed()) << "a read past the end fails";
}

TEST(FileDataStreamTest, StringFields) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool utf8;
    std::string expected;
  };
  // The count in front of a string includes its terminator, so "abcd" is stored with 5. The text
  // may stop sooner, as in "ab", NUL, "cd", but the stream still moves over all 5 counted bytes;
  // otherwise the next field would start inside the string.
  const std::vector<Case> cases = {
      {"terminator only", test::ByteWriter().I32(1).U8(0).Take(), true, ""},
      {"count 0", test::ByteWriter().I32(0).Take(), true, ""},
      {"four letters", test::ByteWriter().I32(5).Bytes("abcd").U8(0).Take(), true, "abcd"},
      {"text ends at first NUL", test::ByteWriter().I32(5).Bytes("ab").U8(0).Bytes("cd").Take(), true, "ab"},
      {"UTF-8 kept", test::ByteWriter().I32(4).Bytes("\xE3\x81\x82").U8(0).Take(), true, "\xE3\x81\x82"},
      {"code page converted", test::ByteWriter().I32(3).Bytes("\x82\xA0").U8(0).Take(), false,
       "\xE3\x81\x82"},
      {"no terminator", test::ByteWriter().I32(2).Bytes("hi").Take(), true, "hi"},
  };
  for (const Case& c : cases) {
    FileDataStream s = StreamOf(c.bytes, c.utf8);
    EXPECT_EQ(s.ReadString(), c.expected) << c.name;
    EXPECT_FALSE(s.Failed()) << c.name;
    EXPECT_EQ(s.Remaining(), 0) << c.name;
  }
}

TEST(FileDataStreamTest, BadStringCountsFailTheStream) {
  // Five bytes follow the count, so 6 is the smallest count that is too large. The two extreme
  // values would overflow or turn negative in a careless sum of position and count.
  for (int32_t count : {-1, 6, 0x7FFFFFFF, int32_t(0x80000000)}) {
    FileDataStream s = StreamOf(test::ByteWriter().I32(count).Bytes("abcde").Take(), true);
    EXPECT_EQ(s.ReadString(), "") << count;
    EXPECT_TRUE(s.Failed()) << count;
    EXPECT_EQ(s.ReadByte(), 0) << "the failure sticks";
  }
}

TEST(FileDataStreamTest, LoadReadsTheWholeFileOrFails) {
  test::TempGameFolder folder;
  FileDataStream s;
  EXPECT_FALSE(s.Load(folder.PathOf("missing.dat")));
  EXPECT_EQ(s.size, 0);
  // The length is given because the literal holds NUL bytes; without it the string would end after
  // the first byte.
  std::string path = folder.WriteFile("x.dat", std::string("\x01\x00\x00\x00z", 5));
  ASSERT_TRUE(s.Load(path));
  EXPECT_EQ(s.size, 5);
  EXPECT_EQ(s.position, 0);
  EXPECT_EQ(s.ReadInt32(), 1);
  s.Release();
  EXPECT_EQ(s.size, 0);
  EXPECT_TRUE(s.buffer.empty());
  // Games name their files with "\\" and in any letter case.
  folder.WriteFile("Data/BasicData/Zere.dat", "zz");
  SetFileLayerGameFolder(folder.Path());
  EXPECT_TRUE(s.Load(folder.Path() + "data\\BASICDATA\\zere.DAT"));
  EXPECT_EQ(s.size, 2);
  // The game folder is shared by the whole process, so it is cleared for the tests that follow.
  SetFileLayerGameFolder("");
}

std::vector<uint8_t> SampleBody() { return test::ByteWriter().I32(1234).String32("名前").I16(7).Take(); }

// Reads the fields in the order SampleBody writes them; the two must change together.
void ParseSample(FileDataStream& s) {
  EXPECT_EQ(s.ReadInt32(), 1234);
  EXPECT_EQ(s.ReadString(), "名前");
  EXPECT_EQ(s.ReadInt16(), 7);
  EXPECT_FALSE(s.Failed());
}

TEST(DataFileHeaderTest, EveryKindRoundTripsScrambledAndPlain) {
  // Turns a process exit into a thrown ProcessExit, so an unexpected checksum mismatch fails this
  // test and does not end the whole run.
  test::ExitTrap trap;
  for (DataFileKind kind : {DATA_FILE_BASIC, DATA_FILE_MAP, DATA_FILE_COMMON_EVENTS, DATA_FILE_DATABASE,
                            DATA_FILE_TILESET, DATA_FILE_SAVE}) {
    for (bool scramble : {true, false}) {
      if (kind == DATA_FILE_SAVE && !scramble) continue;  // save files have no signature
      test::DataFileOptions options;
      options.scramble = scramble;
      std::vector<uint8_t> file = test::WriteDataFile(kind, SampleBody(), options);
      const DataFileLayout& layout = GetDataFileLayout(kind);
      EXPECT_EQ(HasPlainSignature(file.data(), int(file.size()), layout), !scramble) << kind;
      if (scramble) {
        EXPECT_NE(std::vector<uint8_t>(file.begin() + layout.headerSize, file.end()), SampleBody()) << kind;
      }
      // Starts with utf8 off, so the check below shows that PrepareDataFile turned it on.
      FileDataStream s = StreamOf(file, false);
      ASSERT_TRUE(PrepareDataFile(s, kind)) << kind;
      EXPECT_TRUE(s.utf8) << kind;
      EXPECT_EQ(s.position, layout.headerSize);
      ParseSample(s);
      VerifyDataFileChecksum(s, kind, "unused");  // must not exit
    }
  }
}

TEST(DataFileHeaderTest, ChecksumCoversOnlyWhatWasParsed) {
  test::ExitTrap trap;
  std::vector<uint8_t> body = SampleBody();
  body.push_back(0x00);  // trailing byte the parser never reads
  std::vector<uint8_t> file = test::WriteDataFile(DATA_FILE_MAP, body);
  // Changes only the byte behind the last parsed field. The sum stops at the read position, so the
  // file still passes.
  file.back() ^= 0x40;
  FileDataStream s = StreamOf(file, false);
  ASSERT_TRUE(PrepareDataFile(s, DATA_FILE_MAP));
  ParseSample(s);
  VerifyDataFileChecksum(s, DATA_FILE_MAP, "unused");
}

TEST(DataFileHeaderTest, AllZeroSeedsSkipTheChecksum) {
  test::ExitTrap trap;
  test::DataFileOptions options;
  options.seeds[0] = options.seeds[1] = options.seeds[2] = 0;
  std::vector<uint8_t> file = test::WriteDataFile(DATA_FILE_DATABASE, SampleBody(), options);
  file[2] ^= 0xFF;  // wrong checksum byte
  FileDataStream s = StreamOf(file, false);
  ASSERT_TRUE(PrepareDataFile(s, DATA_FILE_DATABASE));
  ParseSample(s);
  VerifyDataFileChecksum(s, DATA_FILE_DATABASE, "unused");
}

TEST(DataFileHeaderTest, DamagedBodyTakesTheDamagedFilePath) {
  test::TempGameFolder folder;
  test::DatabaseFolderScope gameFolder(folder);
  test::MessageBoxRecorder boxes;
  test::ExitTrap trap;
  std::vector<uint8_t> file = test::WriteDataFile(DATA_FILE_TILESET, SampleBody());
  file[12] ^= 0x80;  // a bit no pass touches
  std::string path =
      folder.WriteFile("Data/BasicData/TileSetData.dat", std::string(file.begin(), file.end()));
  FileDataStream s;
  ASSERT_TRUE(s.Load(path));
  ASSERT_TRUE(PrepareDataFile(s, DATA_FILE_TILESET));
  // Reads the same fields as ParseSample but without its expectations, since the damaged byte may
  // change their values. The reads are still needed to bring the position to the end of the
  // fields.
  s.ReadInt32();
  s.ReadString();
  s.ReadInt16();
  EXPECT_THROW(VerifyDataFileChecksum(s, DATA_FILE_TILESET, path), test::ProcessExit);
  EXPECT_TRUE(folder.Exists("Data/BasicData/TileSetData.dat.broken"));
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// The header size depends on the kind: 19 bytes are too few for a map, while 10 are enough for the
// basic data.
TEST(DataFileHeaderTest, TruncatedHeaderIsRefused) {
  FileDataStream s = StreamOf(std::vector<uint8_t>(19, 0), false);
  EXPECT_FALSE(PrepareDataFile(s, DATA_FILE_MAP));
  FileDataStream basic = StreamOf(std::vector<uint8_t>(10, 0), false);
  EXPECT_TRUE(PrepareDataFile(basic, DATA_FILE_BASIC));
}

}  // namespace

namespace {

TEST(DataFileHeaderTest, TruncatedAndFlippedFilesNeverCrash) {
  test::ExitTrap trap;
  test::TempGameFolder folder;
  test::MessageBoxRecorder boxes;
  const std::vector<uint8_t> file = test::WriteDataFile(DATA_FILE_MAP, SampleBody());
  auto parse = [&](const std::vector<uint8_t>& bytes) {
    FileDataStream s = StreamOf(bytes, false);
    if (!PrepareDataFile(s, DATA_FILE_MAP)) return;
    // One round reads the whole sample body, so the later rounds push an intact file past its end
    // too. The checksum step then also meets streams that have already failed.
    for (int i = 0; i < 4 && !s.Failed(); ++i) {
      s.ReadInt32();
      s.ReadString();
      s.ReadInt16();
    }
    // The damaged-file path works on the file on disk, so the same bytes have to be there under
    // the path passed on.
    std::string path = folder.WriteFile("Map.mps", std::string(bytes.begin(), bytes.end()));
    try {
      VerifyDataFileChecksum(s, DATA_FILE_MAP, path);
    } catch (const test::ProcessExit& exit) {
      EXPECT_EQ(exit.code, 1);
    }
  };
  // Tries each length from the empty file up to the complete one.
  for (size_t size = 0; size <= file.size(); ++size) parse({file.begin(), file.begin() + long(size)});
  for (size_t at = 0; at < file.size(); ++at) {
    std::vector<uint8_t> flipped = file;
    // The mask is not zero, so the byte at this place really changes.
    flipped[at] ^= 0x5B;
    parse(flipped);
  }
}

}  // namespace
