/*
 * Writes one value through each kind of field call in a single chain and compares the whole
 * buffer, so a wrong width, byte order or length prefix shows up.
 */
#include <gtest/gtest.h>

#include "authoring/byte_writer.h"

namespace {

TEST(ByteWriterTest, WritesLittleEndianFieldsAndPrefixedStrings) {
  test::ByteWriter w;
  w.U8(0x01).U16(0x0302).U32(0x07060504).U64(0x0F0E0D0C0B0A0908ull).I32(-2).F32(1.0f);
  w.String32("ab").String16("c", false).String8("");
  const std::vector<uint8_t> expected = {
      0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
      0xFE, 0xFF, 0xFF, 0xFF,              // -2
      0x00, 0x00, 0x80, 0x3F,              // 1.0f
      0x03, 0x00, 0x00, 0x00, 'a', 'b', 0,  // length counts the terminator
      0x01, 0x00, 'c',                      // no terminator
      0x01, 0x00};                          // empty string with terminator
  EXPECT_EQ(w.Data(), expected);
  w.PatchU32(0, 0xAABBCCDD);
  EXPECT_EQ(w.Data()[0], 0xDD);
  EXPECT_EQ(w.Data()[3], 0xAA);
  // Two bytes before the end, a four-byte patch does not fit, so it must throw.
  EXPECT_THROW(w.PatchU32(w.Size() - 2, 0), std::out_of_range);
}

}  // namespace
