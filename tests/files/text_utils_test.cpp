#include "files/text_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(TextUtilsTest, IsValidUtf8) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"plain ascii", true},  {"", true},       {"\xE3\x81", false},     {"\xC0\xAF", true},
      {"\xE3\x81\x82", true}, {"\x80", false},  {"\xF8\x88\x80", false}, {"\xF0\x9F\x98\x80", true},
      {"a\xC3", false},       {"\xC3(", false}, {"\xED\xA0\x80", true},  {"\xF4\x90\x80\x80", true}};
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << text;
  EXPECT_FALSE(IsValidUtf8(nullptr));
}

// A damaged file's text shown in a report: whole characters stay, control bytes, stray bytes and the
// backslash that would make an escape ambiguous are shown as \xHH.
TEST(TextUtilsTest, EscapedForReportShowsWhatIsNoCharacterAsHex) {
  const std::pair<std::string, std::string> cases[] = {
      {"My Game", "My Game"},
      {"\xE3\x81\x82 game", "\xE3\x81\x82 game"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"line\r\nnext\x1B[2J", "line\\x0D\\x0Anext\\x1B[2J"},
      {"\x7F", "\\x7F"},
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"\xE3\x81", "\\xE3\\x81"},  // a character cut short at the end
      {"\xC3(", "\\xC3("},         // a lead byte without its continuation
      {"C:\\save", "C:\\x5Csave"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(EscapedForReport(text), shown) << text;
}

TEST(TextUtilsTest, ReplaceAllNeverSearchesTheReplacement) {
  EXPECT_EQ(ReplaceAllW(u"aaa", u"a", u"aa"), u"aaaaaa");
  EXPECT_EQ(ReplaceAllW(u"x.y.z", u".", u""), u"xyz");
  EXPECT_EQ(ReplaceAllW(u"abc", u"", u"-"), u"abc");
  EXPECT_EQ(ReplaceAll("abab", "ab", "b"), "bb");
  EXPECT_EQ(ReplaceAll("\\\\n", "\\", "/"), "//n");
}

// Replacing a doubled character by one until none is left, searching from the start each time, makes every
// run of it one character; other characters stay.
TEST(TextUtilsTest, CollapseRunsLeavesOneOfEachRun) {
  const std::pair<const char*, const char*> cases[] = {
      {"a//b", "a/b"}, {"a////b///", "a/b/"}, {"/", "/"}, {"", ""}, {"a/b/c", "a/b/c"}, {"\\\\", "\\\\"}};
  for (const auto& [text, collapsed] : cases) EXPECT_EQ(CollapseRuns(text, '/'), collapsed) << text;
  EXPECT_EQ(CollapseRuns(std::string(200000, '/') + "x", '/'), "/x");
}

TEST(TextUtilsTest, GetDisplayWidth) {
  const std::vector<std::pair<const char*, int>> cases = {
      {"ab", 2},
      {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", 6},  // three full-width characters
      {"\xEF\xBD\xB6", 1},                          // U+FF76
      {"\xEF\xBD\xA1", 2},                          // U+FF61 counts 2 here
      {"\xEF\xBF\x9F", 1},                          // U+FFDF
      {"a\n", 1},
      {"a\x7F\x01", 1},
      {"\xC0\xC1\xF5\xFF\x80", 0},
      {"\xE3\x81", 2},  // cut at the terminator: still one wide character
      {"\xC3\xA9", 2},
  };
  for (const auto& [text, width] : cases) EXPECT_EQ(GetDisplayWidth(text), width) << text;
}

TEST(TextUtilsTest, CutToDisplayWidth) {
  struct Case {
    const char* text;
    unsigned max;
    bool dots;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"abcdef", 4, true, "abcd.."},
      {"ab\xE3\x81\x82", 3, true, "ab.."},
      {"abc", 3, true, "abc"},
      {"abc\n", 3, false, "abc"},
      {"abc\nd", 3, true, "abc.."},
      {"\xEF\xBD\xA1\xEF\xBD\xA1", 2, true, "\xEF\xBD\xA1\xEF\xBD\xA1"},  // U+FF61 is half-width here
      {"a\nb", 2, false, "a\nb"},
      {"", 5, true, ""},
      {"abc", 0, true, ".."},
      {"\xE3\x81", 4, false, "\xE3\x81"},  // a character cut by the end of the text
  };
  for (const Case& c : cases) EXPECT_EQ(CutToDisplayWidth(c.text, c.max, c.dots), c.expected) << c.text;
}

TEST(TextUtilsTest, IntToText) {
  EXPECT_STREQ(IntToText(INT_MIN), "-2147483648");
  EXPECT_STREQ(IntToText(0), "0");
  const char* first = IntToText(42);
  for (int i = 0; i < 9; ++i) IntToText(i);
  EXPECT_STREQ(first, "42");
  IntToText(7);
  EXPECT_STREQ(first, "7") << "the 11th call reuses the first buffer";
}

}  // namespace
