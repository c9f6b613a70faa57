/*
 * Runs tables of valid, cut and malformed byte strings through the UTF-8 decoder and the character
 * length of several code pages. The byte count matters as much as the value, since a caller
 * walking through a text steps on by it: the tables expect at least 1 for a text with bytes left
 * and 0 for an empty one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/code_page.h"
#include "platform/text/utf8.h"

namespace {

using platform::REPLACEMENT_CHARACTER;

// A malformed sequence takes the bytes that could still begin a valid character, and no more. E3
// 81 41 takes two, which leaves 41 to be read as "A"; E0 80 AF takes one, because 80 cannot follow
// E0.
TEST(TextDecode, Utf8SequencesDecodeOrStepOverTheirValidStart) {
  struct Case {
    const char* name;
    std::string bytes;
    char32_t value;
    int length;
  } cases[] = {
      {"ascii", "A", U'A', 1},
      {"two bytes", "\xC3\xA9", U'\u00E9', 2},
      {"three bytes", "\xE3\x81\x82", U'\u3042', 3},
      {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"stray continuation", "\x80", REPLACEMENT_CHARACTER, 1},
      {"overlong", "\xC0\xAF", REPLACEMENT_CHARACTER, 1},
      {"overlong three", "\xE0\x80\xAF", REPLACEMENT_CHARACTER, 1},
      {"surrogate", "\xED\xA0\x80", REPLACEMENT_CHARACTER, 1},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", REPLACEMENT_CHARACTER, 1},
      {"truncated", "\xE3\x81", REPLACEMENT_CHARACTER, 2},
      {"truncated four", "\xF0\x9F\x98", REPLACEMENT_CHARACTER, 3},
      {"broken continuation", "\xE3\x41\x42", REPLACEMENT_CHARACTER, 1},
      {"broken third byte", "\xE3\x81\x41", REPLACEMENT_CHARACTER, 2},
      {"lowest three-byte after E0", "\xE0\xA0\x80", U'\u0800', 3},
      {"highest before the surrogates", "\xED\x9F\xBF", U'\uD7FF', 3},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"overlong four", "\xF0\x80\x80\x80", REPLACEMENT_CHARACTER, 1},
      {"invalid lead", "\xFF", REPLACEMENT_CHARACTER, 1},
  };
  for (const Case& c : cases) {
    // Starting at -1 makes a decoder that leaves the count unwritten fail.
    int bytes = -1;
    EXPECT_EQ(platform::DecodeUtf8(c.bytes.data(), c.bytes.size(), &bytes), c.value) << c.name;
    EXPECT_EQ(bytes, c.length) << c.name;
  }
  int bytes = -1;
  platform::DecodeUtf8("", 0, &bytes);
  EXPECT_EQ(bytes, 0) << "an empty text takes no bytes";
}

// A lead byte counts two only with its trail byte present: in 932, 82 A0 gives 2 but 82 alone
// gives 1, so a step stays within the text. A trail byte may be an ASCII value, as in E0 40.
TEST(TextDecode, CharByteCountFollowsTheCodePage) {
  struct Case {
    int codePage;
    std::string bytes;
    int count;
  } cases[] = {
      {65001, "a", 1},
      {65001, "\xE3\x81\x82", 3},
      {65001, "\xF0\x9F\x98\x80", 4},
      {65001, "\xE3\x81", 2},
      {65001, "", 0},
      {932, "\x82\xA0", 2},
      {932, "\xE0\x40", 2},
      {932, "\xA0", 1},
      {932, "\x82", 1},
      {932, "a", 1},
      {936, "\xC4\xE3", 2},
      {949, "\xB0\xA1", 2},
      {1252, "\xE9\x41", 1},
      {950, "\xA4\x40", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::CharByteCount(c.codePage, c.bytes.data(), c.bytes.size()), c.count)
        << "code page " << c.codePage << " text of " << c.bytes.size() << " bytes";
  }
}

}  // namespace
