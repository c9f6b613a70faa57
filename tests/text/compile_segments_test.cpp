// The compiler builds each pass back to front in one buffer; its output must be the one that replacing every
// token in place, from the last to the first, gives (CompileInPlace, with the same token handling). Random
// texts full of nesting, missing brackets and overlapping codes are compared.

#include <gtest/gtest.h>

#include <random>

#include "support/in_place_text_compile.h"
#include "text/text_fixture.h"

namespace test {
namespace {

const char* const kPieces[] = {
    "\\v[",
    "\\v[1]",
    "\\v3[",
    "\\s[",
    "\\s[2]",
    "\\s[1]",
    "\\c[",
    "\\font[",
    "\\mx[",
    "\\isize[",
    "\\-[",
    "\\udb[",
    "\\udb[0:0:1]",
    "\\udb[0:1]",
    "\\cdb[1:0:1]",
    "\\self[4]",
    "\\cself[6]",
    "\\sys[1]",
    "\\pic[",
    "]",
    "]",
    "]",
    "[",
    ":",
    "1",
    "5",
    "-",
    " ",
    "x",
    "\\",
    "\\\\",
    "\r",
    "\n",
    "<",
    "L>",
    "<C>",
    "\\<",
    "\\r[",
    "\\img[",
    "\\E",
    "\\sh+",
    "\\x01",
    "\xE3\x81\x82",
    "\xE3",
};

std::string RandomText(std::mt19937& random) {
  std::string text;
  const int pieces = int(random() % 24);
  for (int i = 0; i < pieces; ++i) {
    const std::string piece = kPieces[random() % std::size(kPieces)];
    text += piece == "\\x01" ? std::string(1, '\x01') : piece;
  }
  return text;
}

class SegmentedCompileTest : public TextCompileTest {};

TEST_F(SegmentedCompileTest, MatchesInPlaceReplacementOnRandomTexts) {
  gVariables.SetString(3000002, "a]b\\c[");
  gUserDatabase.WriteString(0, 1, 1, "\\v[1]]\\c[\\udb[0");
  std::mt19937 random(20261212);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomText(random);
    const bool substitutionsOnly = random() % 4 == 0;
    const std::string expected = CompileInPlace(text, kMap, kEvent, kCommon, substitutionsOnly);
    const std::vector<std::string> expectedReports = TakeReports();
    const std::string compiled = CompileMessageText(text, kMap, kEvent, kCommon, substitutionsOnly);
    ASSERT_EQ(Show(compiled), Show(expected)) << Show(text);
    ASSERT_EQ(TakeReports(), expectedReports) << Show(text);
  }
}

TEST_F(SegmentedCompileTest, OverlappingAndSwallowedCodes) {
  // "\<" and "<L>" overlap: the tag is replaced first, then "\<" takes its first byte.
  EXPECT_EQ(Show(Compile("\\<L>")), Show(Seq(11) + "\x02\x13"));
  // The outer code swallows the inner code's replacement up to the first "]" after it.
  EXPECT_EQ(Show(Compile("\\c[1\\E]z")), Show(Seq(2, Digits3(1) + "\x01") + "z"));
  // The inner code took the only "]": the outer one misses its close and covers two bytes.
  EXPECT_EQ(Show(Compile("\\c[\\c[2]")),
            Show(Seq(2, Digits3(0) + "\x01") + "[" + Seq(2, Digits3(2) + "\x01")));
  EXPECT_EQ(TakeReports(), std::vector<std::string>{"エラー：\\cの「]」が見つかりません | @event | "});
}

}  // namespace
}  // namespace test
