// The lexer finds every code with its kind and position, steps over compiled sequences and UTF-8 characters.

#include "text/lex_control_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text_fixture.h"

namespace test {
namespace {

// Writes each token as kind, "@", byte position and a trailing space, in the order the lexer
// stored them. An empty string therefore means that no code was found, and a surplus token fails a
// comparison just as a missing one does.
std::string Tokens(const std::string& text, bool substitutionsOnly = false) {
  std::vector<ControlToken> tokens;
  LexControlCodes(text, tokens, substitutionsOnly);
  std::string out;
  for (const ControlToken& t : tokens) out += std::to_string(t.kind) + "@" + std::to_string(t.position) + " ";
  return out;
}

TEST(LexControlCodesTest, EveryNameHasItsKind) {
  // An opening bracket is enough for a bracketed code: nothing here is closed. The digit in "\v1["
  // to "\v9[" moves the kind from 11 to 19.
  const std::pair<const char*, int> names[] = {
      {"\\\\", 1},       {"\\x", 2},      {"\\v[1", 10},    {"\\v1[", 11},     {"\\v9[", 19},
      {"\\s[", 20},      {"\\self[", 30}, {"\\cself[", 31}, {"\\sys[", 40},    {"\\sysS[", 41},
      {"\\udb[", 50},    {"\\cdb[", 51},  {"\\sdb[", 52},   {"\r", 100},       {"\\c[", 101},
      {"\\font[", 102},  {"\\f[", 103},   {"\\m[", 104},    {"\\E", 105},      {"\\N", 106},
      {"\\-[", 107},     {"\\r[", 108},   {"\\>", 112},     {"\\<", 113},      {"\\sp[", 114},
      {"\\.", 116},      {"\\!", 117},    {"\\^", 120},     {"\\space[", 122}, {"<L>", 123},
      {"<C>", 124},      {"<R>", 125},    {"\\i[", 126},    {"\\img[", 127},   {"\\mx[", 130},
      {"\\my[", 131},    {"\\A+", 132},   {"\\A-", 133},    {"\\ax[", 135},    {"\\ay[", 136},
      {"\\iS[", 137},    {"\\cE[", 141},  {"\\imgS[", 142}, {"\\wE[", 143},    {"\\cS[", 144},
      {"\\isize[", 145}, {"\\bx[", 146},  {"\\f+[", 147},   {"\\sh+", 148},    {"\\sh-", 149},
      {"\\pic[1", 150},
  };
  for (const auto& [name, kind] : names) {
    // The two letters in front put the code at byte 2, so a position fixed at 0 would not pass.
    EXPECT_EQ(Tokens(std::string("ab") + name), std::to_string(kind) + "@2 ") << Show(name);
  }
}

TEST(LexControlCodesTest, NamesThatStartNoCode) {
  // Near misses: a missing bracket, a missing argument, a digit out of range or the wrong letter
  // case. These give no token at all, not even the kind 2 that "\x" gets.
  const char* texts[] = {"\\a",  "\\ab[", "\\-", "\\v0[", "\\v[", "\\v[[", "\\pic[", "\\c",    "\\sh", "\\A",
                         "\\u[", "\\w[",  "\\r", "\\b[",  "<L",   "<l>",   "<X>",    "\\sel[", "\\img"};
  for (const char* text : texts) EXPECT_EQ(Tokens(text), "") << text;
  EXPECT_EQ(Tokens("\\"), "2@0 ") << "a backslash that ends the text";
  EXPECT_EQ(Tokens("\\\xE3\x81\x82"), "2@0 ");
}

TEST(LexControlCodesTest, ScanOrderNestingAndSkips) {
  // The outer name fills bytes 0 to 2, so the inner code starts at 3. Both are reported, the outer
  // one first.
  EXPECT_EQ(Tokens("\\v[\\v[1]]"), "10@0 10@3 ");
  EXPECT_EQ(Tokens("\\\\v[1]"), "1@0 ") << "the second backslash of a pair is skipped";
  EXPECT_EQ(Tokens("\\\\v[1]", true), "") << "also in substitutions-only mode";
  EXPECT_EQ(Tokens("<L>\\v[1]<C>", true), "10@3 ");
  // The colour code takes bytes 0 to 4 and the carriage return byte 5, so the variable code stands
  // at 6. It alone is kept in this mode.
  EXPECT_EQ(Tokens("\\c[1]\r\\v[2]\\pic[3]", true), "10@6 ");
  EXPECT_EQ(Tokens("\\<L>"), "113@0 123@1 ") << "a tag inside another code's name is found as well";
  // A character of several bytes is stepped over whole: its trailing bytes never start a code.
  EXPECT_EQ(Tokens("\xE3\x81\x82\\E"), "105@3 ");
  // The backslash and the E are swallowed as the two trailing bytes, although they are plain
  // ASCII.
  EXPECT_EQ(Tokens("\xE3\\E"), "") << "a lead byte takes the next two bytes with it";
}

TEST(LexControlCodesTest, CompiledSequencesAreSteppedOver) {
  // A colour sequence whose digits read "\<L>" if they were text: 92 is no digit, but 60 76 62 are.
  const std::string colour = Seq(2, {60, 76, 62, 1});
  // The sequence is 7 bytes long, three for the code and four digits, so the next code is found at
  // 7.
  EXPECT_EQ(Tokens(colour + "\\E"), "105@7 ");
  // The first sequence covers bytes 0 to 2. The backslash at 3 has no name after it, only another
  // sequence, and so gets kind 2.
  EXPECT_EQ(Tokens(Seq(1) + "\\" + Seq(5)), "2@3 ");
}

}  // namespace
}  // namespace test
