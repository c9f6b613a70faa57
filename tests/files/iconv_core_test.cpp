#include "files/iconv_core.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

struct CodePageCase {
  uint32_t codePage;
  std::string native;  // bytes in the code page
  std::string utf8;
};

TEST(IconvCore, ConvertsBothWaysForEveryGameCodePage) {
  const CodePageCase cases[] = {
      {932, "\x95\x5C", "表"},  // trail byte 0x5C stays part of the character
      {932, "\x83\x5C\x83\x74\x83\x67", "ソフト"},
      {932, "\x5C\x7E", "\\~"},  // CP932 keeps backslash and tilde (not yen/overline)
      {932, "\x87\x40", "①"},    // NEC extension only CP932 has
      {936, "\xD6\xD0\xCE\xC4", "中文"},
      {949, "\xC7\xD1\xB1\xDB", "한글"},
      {950, "\xA4\xA4\xA4\xE5", "中文"},
      {1252, "caf\xE9 \x80", "café €"},
      {65001, "ü", "ü"},
      {1200, std::string("A\0\x42\x30", 4), "Aあ"},
      {1201, std::string("\0A\x30\x42", 4), "Aあ"},
  };
  for (const auto& c : cases) {
    std::string utf8, back;
    ASSERT_EQ(ConvertCodePageToUtf8(c.codePage, c.native, utf8), 1) << c.codePage;
    EXPECT_EQ(utf8, c.utf8) << "to UTF-8 from code page " << c.codePage;
    ASSERT_EQ(ConvertUtf8ToCodePage(c.codePage, c.utf8, back), 1) << c.codePage;
    EXPECT_EQ(back, c.native) << "from UTF-8 to code page " << c.codePage;
  }
}

TEST(IconvCore, NamesCodePagesAsWindowsCharsets) {
  EXPECT_EQ(CodePageCharset(932), "CP932");
  EXPECT_EQ(CodePageCharset(949), "CP949");
  EXPECT_EQ(CodePageCharset(65001), "UTF-8");
  EXPECT_EQ(CodePageCharset(1200), "UTF-16LE");
  EXPECT_EQ(CodePageCharset(1201), "UTF-16BE");
  EXPECT_EQ(CodePageCharset(32764), "ISO-8859-1");
  EXPECT_EQ(CodePageCharset(32766), "UTF-32LE");
  EXPECT_EQ(CodePageCharset(32767), "UTF-32BE");
}

TEST(IconvCore, ReplacesMalformedInputUnlessStrict) {
  std::string out;
  // A lone lead byte of CP932 at the end, and an invalid UTF-8 byte.
  EXPECT_EQ(ConvertCodePageToUtf8(932, "A\x81", out), 1);
  EXPECT_EQ(out, "A\xEF\xBF\xBD");
  EXPECT_EQ(ConvertUtf8ToCodePage(932,
                                  "A\xFF"
                                  "B",
                                  out),
            1);
  EXPECT_EQ(out, "A?B");
  // A malformed UTF-8 sequence is replaced as the decoder steps over it: the start of a character that
  // breaks off is one replacement, each byte of an overlong form one.
  EXPECT_EQ(ConvertUtf8ToCodePage(932,
                                  "A\xE3\x81"
                                  "B",
                                  out),
            1);
  EXPECT_EQ(out, "A?B");
  EXPECT_EQ(ConvertUtf8ToCodePage(932,
                                  "A\xE0\x80"
                                  "B",
                                  out),
            1);
  EXPECT_EQ(out, "A??B");
  // A character CP1252 lacks becomes '?'.
  EXPECT_EQ(ConvertUtf8ToCodePage(1252, "x表y", out), 1);
  EXPECT_EQ(out, "x?y");
  EXPECT_EQ(ConvertUtf8ToCodePage(1252, "x表y", out, ConvertPolicy::kStrict), 0);
  EXPECT_EQ(ConvertCodePageToUtf8(932, "A\x81", out, ConvertPolicy::kStrict), 0);
}

TEST(IconvCore, AsciiAndEmptyTextPassUnchanged) {
  std::string out = "old";
  EXPECT_EQ(ConvertCodePageToUtf8(932, "", out), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ConvertUtf8ToCodePage(936, "Data\\Map001.mps", out), 1);
  EXPECT_EQ(out, "Data\\Map001.mps");
  EXPECT_EQ(ConvertCharset("NO-SUCH-CHARSET", "UTF-8", "abc", out), 0);
}

TEST(IconvCore, LongTextGrowsTheOutput) {
  std::string native;
  for (int i = 0; i < 5000; ++i) native += "\x82\xA0";  // あ
  std::string utf8;
  ASSERT_EQ(ConvertCodePageToUtf8(932, native, utf8), 1);
  EXPECT_EQ(utf8.size(), 15000u);
}

TEST(IconvCore, WorksOnSeveralThreadsAtOnce) {
  auto work = [] {
    for (int i = 0; i < 200; ++i) {
      std::string out;
      if (ConvertCodePageToUtf8(932, "\x95\x5C", out) != 1 || out != "表") return false;
    }
    return true;
  };
  bool a = false, b = false;
  std::thread t1([&] { a = work(); });
  std::thread t2([&] { b = work(); });
  t1.join();
  t2.join();
  EXPECT_TRUE(a && b);
}

}  // namespace
