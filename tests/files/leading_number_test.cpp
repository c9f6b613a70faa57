// The shared reader of numbers at the start of texts: which blanks each reader skips, signs, the first other
// byte ending the digits, and saturation of long digit runs.

#include "files/leading_number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* text;
  LeadingBlanks blanks;
  int32_t expected;
};

TEST(LeadingNumberTest, BlanksSignsDigitsAndSaturation) {
  const Case cases[] = {
      {"42", BLANKS_NONE, 42},
      {" 42", BLANKS_NONE, 0},
      {"-7x9", BLANKS_NONE, -7},
      {"+15", BLANKS_NONE, 15},
      {"", BLANKS_NONE, 0},
      {"-", BLANKS_NONE, 0},
      {"  12", BLANKS_SPACES, 12},
      {"\t12", BLANKS_SPACES, 0},
      {" \t-12", BLANKS_SPACES_AND_TABS, -12},
      {"\n12", BLANKS_SPACES_AND_TABS, 0},
      {"\r\n 12", BLANKS_WHITE_SPACE, 12},
      {"- 3", BLANKS_WHITE_SPACE, 0},
      {"2147483647", BLANKS_NONE, INT32_MAX},
      {"2147483648", BLANKS_NONE, INT32_MAX},
      {"-2147483648", BLANKS_NONE, INT32_MIN},
      {"-99999999999999999999999", BLANKS_NONE, INT32_MIN},
      {"99999999999999999999999", BLANKS_SPACES, INT32_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeadingNumber(c.text, c.blanks), c.expected) << '"' << c.text << "\" blanks " << c.blanks;
  }
}

TEST(LeadingNumberTest, ByteSourceEndsAtMinusOne) {
  const std::string text = "  -305rest";
  const auto at = [&text](size_t i) { return i < 6 ? int(uint8_t(text[i])) : -1; };
  EXPECT_EQ(LeadingNumberAt(at, BLANKS_SPACES), -305);
  EXPECT_EQ(SaturateToInt32(int64_t{INT32_MAX} + 1), INT32_MAX);
  EXPECT_EQ(SaturateToInt32(int64_t{INT32_MIN} - 1), INT32_MIN);
}

}  // namespace
