/*
 * Checks the save buffer's two-pass writing and its bounds-checked reading on bytes in memory. A
 * writer runs once after BeginMeasure, which only moves position on, and again after BeginWrite,
 * which allocates by that position and restarts at 0, so both runs must write the same fields.
 * Reading starts at BeginRead and takes the fields in the order they were written. In both
 * directions a field that does not fit sets overrun, and that flag refuses whatever follows.
 */
#include "files/save_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "authoring/byte_writer.h"

namespace {

// Runs `writer` through the measure pass and the write pass and returns the bytes a file would get.
std::vector<uint8_t> WriteBothPasses(SaveBuffer& buffer, const std::function<void(SaveBuffer&)>& writer) {
  // BeginWrite sizes its memory by the position the measure pass leaves, so the first run of the
  // writer has to stand between the two begin calls.
  buffer.BeginMeasure();
  writer(buffer);
  const int32_t measured = buffer.position;
  EXPECT_EQ(buffer.data, nullptr) << "the measure pass must not allocate";
  buffer.BeginWrite();
  writer(buffer);
  EXPECT_EQ(buffer.position, measured) << "measured size differs from written size";
  // Copied before Release gives the memory up, and only up to position: the spare bytes behind it
  // are no part of the file.
  std::vector<uint8_t> bytes(buffer.data, buffer.data + buffer.position);
  buffer.Release();
  return bytes;
}

void WriteEveryForm(SaveBuffer& b) {
  // Only the low byte of the value is stored, so 0x1FF comes out as 0xFF.
  b.WriteByte(0x1FF);
  b.WriteShort(-2);
  b.WriteInt(0x12345678);
  b.WriteText8("");
  b.WriteText16("ab");
  b.WriteText32("日本");
  const uint8_t block[3] = {7, 8, 9};
  b.WriteBlock(block, 3);
}

TEST(SaveBufferTest, EveryFormRoundTripsWithMeasuredSizeEqualToWrittenSize) {
  SaveBuffer b;
  const std::vector<uint8_t> bytes = WriteBothPasses(b, WriteEveryForm);
  // The expected bytes are built without SaveBuffer, so a mistake made alike by its writing and
  // its reading cannot cancel itself out.
  test::ByteWriter expected;
  expected.U8(0xFF).I16(-2).U32(0x12345678).String8("").String16("ab").String32("日本").U8(7).U8(8).U8(9);
  EXPECT_EQ(bytes, expected.Data());

  b.BeginRead(bytes);
  uint8_t u8 = 0;
  int16_t i16 = 0;
  int32_t i32 = 0;
  // Starts as "x" so that reading the empty text has to be seen clearing it.
  std::string t8 = "x", t16, t32;
  uint8_t block[3] = {};
  ASSERT_TRUE(b.ReadByte(u8) && b.ReadShort(i16) && b.ReadInt(i32));
  ASSERT_TRUE(b.ReadText8(t8));
  EXPECT_EQ(b.lastWidth, 1) << "an empty text has count 1";
  ASSERT_TRUE(b.ReadText16(t16) && b.ReadText32(t32) && b.ReadBlock(block, 3));
  EXPECT_EQ(u8, 0xFF);
  EXPECT_EQ(i16, -2);
  EXPECT_EQ(i32, 0x12345678);
  EXPECT_EQ(t8, "");
  EXPECT_EQ(t16, "ab");
  EXPECT_EQ(t32, "日本");
  EXPECT_EQ(block[2], 9);
  EXPECT_EQ(b.position, b.size);
  EXPECT_FALSE(b.overrun);
}

TEST(SaveBufferTest, WritePassAllocatesMeasuredSizePlusHundredZeroBytes) {
  SaveBuffer b;
  b.BeginMeasure();
  b.WriteInt(5);
  EXPECT_EQ(b.lastWidth, 4);
  b.BeginWrite();
  EXPECT_EQ(b.position, 0);
  EXPECT_EQ(b.measureOnly, 0);
  // 104 is the 4 measured bytes plus the spare 100; nothing has been written since BeginWrite.
  for (int i = 0; i < 104; ++i) ASSERT_EQ(b.data[i], 0) << "byte " << i << " of the fresh buffer";
}

TEST(SaveBufferTest, WritesPastTheMeasuredSizeAreRefusedWithTheOverrunFlag) {
  // The write pass holds 4 + 100 bytes: a writer that writes more the second time must not pass them.
  const struct {
    const char* name;
    std::function<void(SaveBuffer&)> extra;
    // Position after `extra`, counted from the first int's 4 bytes. 25 more ints reach 104 and the
    // 26th is refused; the long text needs 4 + 200 + 1 bytes, so not even its count is written;
    // the fitting one takes 4 + 95 + 1 = 100, exactly the room left.
    int32_t endsAt;
  } cases[] = {
      {"ints", [](SaveBuffer& b) { for (int i = 0; i < 30; ++i) b.WriteInt(i); }, 104},
      {"text", [](SaveBuffer& b) { b.WriteText32(std::string(200, 'x')); }, 4},
      {"block", [](SaveBuffer& b) { b.WriteBlock(std::string(101, 'y').data(), 101); }, 4},
      {"negative block", [](SaveBuffer& b) { b.WriteBlock("", -1); }, 4},
      {"fits", [](SaveBuffer& b) { b.WriteText32(std::string(95, 'z')); }, 104},
  };
  for (const auto& c : cases) {
    SaveBuffer b;
    b.BeginMeasure();
    b.WriteInt(1);
    b.BeginWrite();
    b.WriteInt(1);
    c.extra(b);
    const bool fits = std::string(c.name) == "fits";
    EXPECT_EQ(b.overrun, !fits) << c.name;
    EXPECT_EQ(b.position, c.endsAt) << c.name << ": the refused write does not advance";
    // In the "fits" case this byte is refused because the buffer is full; in the others the
    // overrun flag alone refuses it, even where position 4 leaves room.
    b.WriteByte(7);
    EXPECT_EQ(b.position, c.endsAt) << c.name << ": every later write is refused too";
    EXPECT_EQ(b.data[0], 1) << c.name;
  }
}

TEST(SaveBufferTest, FieldEndingExactlyAtSizeIsReadAndOneByteMoreOverrunsStickily) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::function<bool(SaveBuffer&)> read;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"int at end",
       {1, 0, 0, 0},
       [](SaveBuffer& b) {
         int32_t v = 9;
         return b.ReadInt(v);
       },
       true},
      {"int one short",
       {1, 0, 0},
       [](SaveBuffer& b) {
         // A failed read must leave its output alone: a changed v makes this true, which then
         // differs from the expected false.
         int32_t v = 9;
         return b.ReadInt(v) || v != 9;
       },
       false},
      {"short one short",
       {1},
       [](SaveBuffer& b) {
         int16_t v = 9;
         return b.ReadShort(v) || v != 9;
       },
       false},
      {"text8 at end",
       {2, 'a', 0},
       [](SaveBuffer& b) {
         std::string s;
         return b.ReadText8(s);
       },
       true},
      {"text8 count past end",
       {3, 'a', 0},
       [](SaveBuffer& b) {
         std::string s = "k";
         return b.ReadText8(s) || s != "k";
       },
       false},
      {"text16 negative count",
       {0x00, 0x80, 'a'},
       [](SaveBuffer& b) {
         // The count bytes 0x00 0x80 form 0x8000, which is -32768 as a signed 16-bit number.
         std::string s;
         return b.ReadText16(s);
       },
       false},
      {"text32 count 0",
       {0, 0, 0, 0},
       [](SaveBuffer& b) {
         // A stored count includes the closing zero byte, so even an empty text has count 1 and a
         // count of 0 is invalid.
         std::string s;
         return b.ReadText32(s);
       },
       false},
      {"block past end",
       {1, 2},
       [](SaveBuffer& b) {
         uint8_t x[3];
         return b.ReadBlock(x, 3);
       },
       false},
  };
  for (const Case& c : cases) {
    SaveBuffer b;
    b.BeginRead(c.bytes);
    EXPECT_EQ(c.read(b), c.ok) << c.name;
    EXPECT_EQ(b.overrun, !c.ok) << c.name;
    if (!c.ok) {
      uint8_t byte;
      // Back at 0 there is a byte to read in every failing case, so only the flag that is still
      // set can refuse it.
      b.position = 0;
      EXPECT_FALSE(b.ReadByte(byte)) << c.name << ": overrun must stay set until the next begin";
      b.BeginRead(c.bytes);
      EXPECT_FALSE(b.overrun) << c.name << ": BeginRead clears the overrun";
    }
  }
}

TEST(SaveBufferTest, TextIsTakenUpToItsFirstZeroByte) {
  SaveBuffer b;
  // The count 4 covers 'a', 0, 'b' and 0. The text ends at the first zero, but position moves over
  // the whole count, 1 + 4 = 5, so the next field starts at the 9.
  b.BeginRead({4, 'a', 0, 'b', 0, 9});
  std::string s;
  ASSERT_TRUE(b.ReadText8(s));
  EXPECT_EQ(s, "a");
  EXPECT_EQ(b.position, 5);
}

TEST(SaveBufferTest, OverlongTextsAreCutAtUtf8BoundaryAndCounted) {
  const std::string ascii300(300, 'x');
  std::string kana;  // 3-byte characters: 254 is not a multiple of 3
  while (kana.size() < 400) kana += "あ";
  std::string big16;
  while (big16.size() < 40000) big16 += "あ";
  struct Case {
    const char* name;
    std::string text;
    int width;
    size_t kept;
  };
  // An 8-bit count holds at most 255 with the closing zero, which leaves 254 bytes of text; 84
  // kana fill 252 and an 85th would be split. A signed 16-bit count holds at most 32767, which
  // leaves 32766 bytes, exactly 10922 kana.
  const std::vector<Case> cases = {
      {"text8 ascii", ascii300, 1, 254}, {"text8 254 kept", std::string(254, 'y'), 1, 254},
      {"text8 kana", kana, 1, 252},      {"text16 kana", big16, 2, 32766 / 3 * 3},
      {"text16 short", "abc", 2, 3},
  };
  for (const Case& c : cases) {
    SaveBuffer b;
    const auto write = [&](SaveBuffer& s) { c.width == 1 ? s.WriteText8(c.text) : s.WriteText16(c.text); };
    const std::vector<uint8_t> bytes = WriteBothPasses(b, write);
    // The writer runs twice, yet a cut text counts once after both passes.
    EXPECT_EQ(b.clampedTexts, c.kept == c.text.size() ? 0 : 1) << c.name;
    b.BeginRead(bytes);
    std::string back;
    ASSERT_TRUE(c.width == 1 ? b.ReadText8(back) : b.ReadText16(back)) << c.name;
    EXPECT_EQ(back, c.text.substr(0, c.kept)) << c.name;
    // Holds only if the stored count is that of the cut text; with the full length the reader
    // would look for bytes that were not written.
    EXPECT_EQ(b.position, b.size) << c.name << ": the stream must stay consistent";
  }
}

TEST(SaveBufferTest, Text16CountOf32768ReadsAsNegativeAndFails) {
  test::ByteWriter w;
  // All 32768 bytes that the count announces are present, so the read can fail only because 0x8000
  // is negative as a signed 16-bit count.
  w.U16(32768).Fill('a', 32768);
  SaveBuffer b;
  b.BeginRead(w.Take());
  std::string s = "keep";
  EXPECT_FALSE(b.ReadText16(s));
  EXPECT_TRUE(b.overrun);
  EXPECT_EQ(s, "keep");
}

}  // namespace

namespace {

TEST(SaveBufferTest, CodePageSavesHaveText16And32ConvertedButText8KeptAsStored) {
  // "あ" in code page 932 is 0x82 0xA0.
  test::ByteWriter w;
  w.String16("\x82\xA0").String32("\x82\xA0").String8("\x82\xA0");
  for (const int utf8 : {0, 1}) {
    SaveBuffer b;
    b.BeginRead(w.Data());
    // Set before the first text is read, as the conversion happens inside the reads. With the flag
    // at 1 the bytes pass unchanged, though they are not valid UTF-8.
    b.textIsUtf8 = utf8;
    std::string t16, t32, t8;
    ASSERT_TRUE(b.ReadText16(t16) && b.ReadText32(t32) && b.ReadText8(t8));
    EXPECT_EQ(t16, utf8 ? "\x82\xA0" : "あ") << "text16, utf8 flag " << utf8;
    EXPECT_EQ(t32, utf8 ? "\x82\xA0" : "あ") << "text32, utf8 flag " << utf8;
    EXPECT_EQ(t8, "\x82\xA0") << "text8 is never converted";
  }
}

}  // namespace
