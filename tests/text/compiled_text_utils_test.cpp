// The compiled-text utilities: search, plain text, upgrade of the older form, decompile, backslashes.

#include <gtest/gtest.h>

#include "text/compiled_text_to_plain.h"
#include "text/compiled_text_upgrade.h"
#include "text/decompile_text.h"
#include "text/find_in_compiled_text.h"
#include "text/restore_backslashes.h"
#include "text/text_fixture.h"

namespace test {
namespace {

// A pattern of one to three bytes steps over whole sequences unless it starts with 0x01; that one,
// like a longer pattern, is matched as plain bytes. A negative start searches from 0, and an empty
// pattern gives -1.
TEST(FindInCompiledTextTest, ShortPatternsNeverMatchInsideSequences) {
  // Seq puts 0x01 and a length byte, which counts itself and what follows, before the code and its
  // arguments. Here that takes seven bytes at 1 to 7, with the arguments a, b, c at 4 to 6, so "y"
  // stands at 8 and the free "abc" at 9.
  const std::string colour = Seq(2, {'a', 'b', 'c', 1});  // argument bytes that read "abc"
  const std::string text = "x" + colour + "yabc";
  struct Case {
    std::string pattern;
    int32_t start, found;
  };
  const Case cases[] = {
      {"a", 0, 9},
      {"abc", 0, 9},
      {"b", 9, 10},
      {"c", 9, 11},
      {"y", 0, 8},
      {"\x01", 0, 1},
      {"q", 0, -1},
      {"", 0, -1},
      {"a", 10, -1},
      {"a", -5, 9},
      {"abc", 10, -1},
      {"x", 1, -1},
      // Longer patterns are plain byte searches and may match inside a sequence.
      {std::string("abc") + '\x01', 0, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindInCompiledText(text, c.pattern, c.start), c.found)
        << Show(c.pattern) << " from " << c.start;
  }
  // Starting inside a sequence reads its remaining bytes as text.
  EXPECT_EQ(FindInCompiledText(text, "a", 4), 4);
}

// Code 9 keeps the text before its comma and drops the comma through "]"; without a comma the text
// stays whole. Codes 23 and 34 drop their name through "]", or to the end if nothing closes it.
// Code 1 gives a backslash. Commas and brackets outside such a sequence are ordinary text.
TEST(CompiledTextToPlainTest, KeepsTextAndBackslashesDropsTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {Seq(9) + "base,ruby] text", "base text"},
      {Seq(9) + "no reading", "no reading"},
      {"a" + Seq(23) + "pic/x.png]b" + Seq(34) + "y]c", "abc"},
      {"x" + Seq(23) + "unclosed", "x"},
      {"a" + Seq(1) + "b" + Seq(2, Digits3(5) + "\x01") + "c" + Seq(5) + Seq(7, {120}), "a\\bc"},
      {Seq(9) + "ka" + Seq(2, Digits3(30) + "\x01") + "n,x]!", "kan!"},  // a digit 44 is no ","
      {"plain, text]", "plain, text]"},
  };
  for (const auto& [text, plain] : cases)
    EXPECT_EQ(Show(CompiledTextToPlain(text)), Show(plain)) << Show(text);
}

// The older head is 0x01 and the code with no length between, so the length has to come from the
// code. 01 11 10 01 becomes 01 04 11 10 01: four counts itself, the code and two arguments. The
// cut case also gets its full 4 although one argument is missing.
TEST(UpgradeCompiledTextTest, OlderHeadsGainTheirLengthByte) {
  const std::string D = Digits3(7);
  const std::pair<std::string, std::string> cases[] = {
      {"no sequences", "no sequences"},
      {std::string("\x01\x02") + D + "\x01" + "x", Seq(2, D + "\x01") + "x"},
      {std::string("\x01\x01") + "a\x01\x05", Seq(1) + "a" + Seq(5)},
      {std::string("\x01\x11\x10\x01"), Seq(17, {16, 1})},
      {std::string("\x01\x07\x80") + "z", Seq(7, {0x80}) + "z"},
      {std::string("\x01\x16") + D + "\x01\x03" + Digits2(20) + "\x01",
       Seq(22, D) + Seq(3, Digits2(20) + "\x01")},
      {std::string("\x01\x08") + "a", std::string("\x01\x08") + "a"},       // code 8 has no older form
      {std::string("\x01\x12") + "\x10", std::string("\x01\x04\x12\x10")},  // arguments cut by the end
      {std::string("x\x01"), std::string("x\x01")},
  };
  for (const auto& [old, current] : cases)
    EXPECT_EQ(Show(UpgradeCompiledText(old)), Show(current)) << Show(old);
}

// Three outcomes: codes with an escape spelling become that text, codes such as 3, 22 and 33
// vanish with their arguments, and codes such as 2, 4, 7 and 37 stay byte for byte. A head cut off
// before its code is dropped.
TEST(DecompileTextTest, ArgumentFreeSequencesBecomeEscapeText) {
  const std::pair<std::string, std::string> cases[] = {
      {Seq(21) + "abc", "<R>abc"},
      {Seq(5) + Seq(4, Digits2(30) + "\x01") + Seq(6), "\\E" + Seq(4, Digits2(30) + "\x01") + "\\N"},
      {Seq(3, Digits2(24) + "\x01") + Seq(22, Digits3(2)) + Seq(33, Digits3(1)) + "x", "x"},
      {Seq(24, Digits2(5000) + "\x01") + Seq(25, Digits2(1) + "\x01") + Seq(29, Digits2(2) + "\x01"), ""},
      {Seq(30, Digits2(2) + "\x01") + Seq(31, Digits3(3)) + Seq(35, Digits2(1) + "\x01") +
           Seq(36, Digits3(0)),
       ""},
      {Seq(2, Digits3(3) + "\x01") + Seq(37, Digits3(50)) + Seq(38, Digits2(5000) + "\x01"),
       Seq(2, Digits3(3) + "\x01") + Seq(37, Digits3(50)) + Seq(38, Digits2(5000) + "\x01")},
      {"end" + std::string("\x01\x02"), "end"},
      {Seq(7, {120}) + Seq(12, Digits3(9) + "\x01"), Seq(7, {120}) + Seq(12, Digits3(9) + "\x01")},
  };
  for (const auto& [text, decompiled] : cases)
    EXPECT_EQ(Show(DecompileText(text)), Show(decompiled)) << Show(text);
}

class DecompileRoundTripTest : public TextCompileTest {};

// Every argument-free code compiles and decompiles back to its escape text; "\\" comes back as one backslash.
TEST_F(DecompileRoundTripTest, ArgumentFreeCodesComeBack) {
  const char* codes[] = {"\\E", "\\N",    "\\r[", "\\<",  "\\.", "\\!",     "\\^",   "<L>",  "<C>",
                         "<R>", "\\img[", "\\A+", "\\A-", "\\>", "\\imgS[", "\\sh+", "\\sh-"};
  std::string all;
  for (const char* code : codes) {
    EXPECT_EQ(DecompileText(Compile(code)), code);
    all += std::string(code) + "-";
  }
  EXPECT_EQ(DecompileText(Compile(all)), all);
  EXPECT_EQ(DecompileText(Compile("a\\\\b")), "a\\b");
  EXPECT_EQ(Compile(DecompileText(Compile(all))), Compile(all));
}

// Code 1 becomes one backslash while code 5 keeps its bytes; a backslash already in the text is
// not doubled.
TEST(RestoreBackslashesTest, OnlyLiteralBackslashSequencesChange) {
  EXPECT_EQ(RestoreBackslashes("plain \\ text"), "plain \\ text");
  EXPECT_EQ(Show(RestoreBackslashes("a" + Seq(1) + "b" + Seq(5) + Seq(1))), Show("a\\b" + Seq(5) + "\\"));
}

}  // namespace
}  // namespace test
