// The byte form: where a sequence ends, and numbers written as digits and read back.

#include "text/compiled_sequence.h"

#include <gtest/gtest.h>

#include "text/text_fixture.h"

namespace test {
namespace {

// Checks that SequenceLengthAt gives the full length of a sequence starting at a position, or 0
// where none starts or it runs past the end, and that ReadDigits gives back what AppendDigits
// wrote.
TEST(CompiledSequenceTest, LengthOfTheSequenceAtAPosition) {
  const std::string colour = Seq(2, Digits3(5) + "\x01");
  struct Case {
    std::string text;
    size_t position, length;
  };
  // The length byte counts itself and the bytes after it, so a sequence is that byte + 1 long: 2
  // gives 3. Smaller values leave no room for the code byte and give 0.
  const Case cases[] = {
      {colour, 0, 7},
      {"x" + colour, 1, 7},
      {"x" + colour, 0, 0},
      {colour.substr(0, 6), 0, 0},  // runs past the end
      {std::string("\x01\x01\x05"), 0, 0},
      {std::string("\x01\x00\x05", 3), 0, 0},
      {std::string("\x01\xFF\x05"), 0, 0},  // a negative length byte
      {std::string("\x01\x02\x05"), 0, 3},
      {std::string("\x01\x02"), 0, 0},
      {std::string("\x01"), 0, 0},
      {std::string("\x01\x02\x05"), 3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SequenceLengthAt(c.text, c.position), c.length) << Show(c.text) << " at " << c.position;
  }
}

TEST(CompiledSequenceTest, DigitsRoundTrip) {
  // 63 and 64, and 4095 and 4096, lie on either side of a carry into the next digit.
  for (const int32_t v : {0, 1, 63, 64, 999, 4095, 4096, 9999, 10000, 60000, 65535}) {
    std::string three;
    AppendDigits(three, v, 3);
    EXPECT_EQ(Show(three), Show(Digits3(v))) << v;
    EXPECT_EQ(ReadDigits(three, 0, 3), v);
    // Each base-64 digit is stored with 14 added, and 14 * (4096 + 64 + 1) is 58254.
    EXPECT_EQ(uint8_t(three[0]) * 4096 + uint8_t(three[1]) * 64 + uint8_t(three[2]) - 58254, v);
    if (v > 10000) continue;
    std::string two;
    AppendDigits(two, v, 2);
    EXPECT_EQ(Show(two), Show(Digits2(v))) << v;
    EXPECT_EQ(ReadDigits(two, 0, 2), v);
    // For two digits the same offset comes to 14 * (64 + 1) = 910.
    EXPECT_EQ(uint8_t(two[0]) * 64 + uint8_t(two[1]) - 910, v);
  }
  std::string top;
  AppendDigits(top, 10000, 2);
  EXPECT_EQ(uint8_t(top[0]), 170);
}

}  // namespace
}  // namespace test
