// Substitution codes, nesting, the second pass, the "@" line, the wrap and the substitutions-only mode.

#include <gtest/gtest.h>

#include <climits>

#include "variables/zere_variables.h"
#include "text/text_fixture.h"

namespace test {
namespace {

// Compiles texts whose codes stand for variables, strings and database entries, and checks the
// text inserted, the order in which nested codes are read and what the second pass compiles. Tests
// that need other caller ids, or the wrap, first-line or substitutions-only arguments, call
// CompileMessageText directly instead of Compile. Expected values such as 5 for \v[1] come from
// data that the tests do not set themselves.
class SubstitutionTest : public TextCompileTest {};

TEST_F(SubstitutionTest, EachCodeInsertsItsValue) {
  // The number of indexes picks what a database code inserts: \sdb[2] gives the type's name,
  // \sdb[2:0] the entry's name and \sdb[2:0:0] the cell's value. A missing type inserts a marker,
  // and the text after the code goes on as usual.
  const std::pair<const char*, std::string> cases[] = {
      {"[\\v[1]]", "[5]"},
      {"\\v3[2]", "7"},
      {"\\v[999]", "0"},
      {"<\\s[1]>", "<raw \\c[2]>"},  // inserted unchanged, not compiled again
      {"\\s[3].", "cut."},           // up to the first zero byte
      {"\\self[4]", "11"},
      {"\\cself[3]", "8"},
      {"\\cself[6]", "six"},
      {"\\sys[1]", "64"},
      {"\\udb[0]", "Hero"},
      {"\\udb[0:1]", "Bob"},
      {"\\udb[0:1:0]", "77"},
      {"\\cdb[1:0:1]", "fizz"},
      {"\\sdb[2]/\\sdb[2:0]/\\sdb[2:0:0]", "Sys/Cfg/-9"},
      {"\\udb[3]: more text", "×NoData: more text"},
      {"\\pic[3]", "<<NotFound>>"},
  };
  for (const auto& [source, expected] : cases) {
    EXPECT_EQ(Show(Compile(source)), Show(expected)) << source;
  }
}

TEST_F(SubstitutionTest, SelfVariablesReadTheCallersMap) {
  EXPECT_EQ(CompileMessageText("\\self[4]", 2, 3, -1), "11");
  // The same event id on another map reads 0, so the map is part of the key.
  EXPECT_EQ(CompileMessageText("\\self[4]", 5, 3, -1), "0");
  // \cself depends on the common id alone here: map 0 and event -1 do not disturb it.
  EXPECT_EQ(CompileMessageText("\\cself[3]", 0, -1, 4), "8");
}

TEST_F(SubstitutionTest, NestedCodesReadTheInnerValueFirst) {
  // The inner code gives 5, so the outer one reads variable 5, which holds 42.
  EXPECT_EQ(Compile("\\v[\\v[1]]"), "42");
  EXPECT_EQ(Compile("\\c[\\v[1]]x"), Seq(2, Digits3(5) + "\x01") + "x");
  EXPECT_EQ(Compile("\\udb[0:\\v[1]:0]"), "0") << "entry 5 of type 0 does not exist";
  TakeReports();
  // The outer code's "]" is searched in the text the inner replacement left: "\s[2]" inserts "a]b".
  EXPECT_EQ(Show(Compile("\\c[\\s[2]]")), Show(Seq(2, Digits3(0) + "\x01") + "b]"));
}

TEST_F(SubstitutionTest, DatabaseTextIsCompiledInASecondPass) {
  EXPECT_EQ(Show(Compile("\\udb[0:0:1]")), Show("red " + Seq(2, Digits3(2) + "\x01") + "hat"));
  // A string variable's codes are not compiled again unless a database code caused the second pass.
  EXPECT_EQ(Show(Compile("\\s[1]")), Show("raw \\c[2]"));
  EXPECT_EQ(Show(Compile("\\s[1]\\udb[0:1]")), Show("raw " + Seq(2, Digits3(2) + "\x01") + "Bob"));
  // A type name does not cause it.
  EXPECT_EQ(Show(Compile("\\s[1]\\udb[0]")), Show("raw \\c[2]Hero"));
  // The second pass is the last: a database text that inserts more database codes keeps them.
  gUserDatabase.WriteString(0, 1, 1, "\\udb[0:0:1]");
  EXPECT_EQ(Show(Compile("\\udb[0:1:1]")), Show("red \\c[2]hat"));
}

TEST_F(SubstitutionTest, LiteralBackslashesAndUnknownCodes) {
  // The doubled backslash is taken as a pair first, so "v[1]" behind it is plain text.
  EXPECT_EQ(Show(Compile("\\\\v[1]")), Show(Seq(1) + "v[1]"));
  EXPECT_EQ(Show(Compile("\\a \\ab")), Show("\\a \\ab")) << "a letter that starts codes but none here";
  EXPECT_EQ(Show(Compile("\\v0[1]")), Show("\\v0[1]"));
  EXPECT_EQ(Show(Compile("\\v[[1]")), Show("\\v[[1]"));
  // The first two backslashes form a pair and the third stands alone; both give sequence 1.
  EXPECT_EQ(Show(Compile("\\\\\\")), Show(Seq(1) + Seq(1)));
  // The tags are case sensitive, and only the letters that have a sequence are replaced.
  EXPECT_EQ(Show(Compile("<l><X>")), Show("<l><X>"));
}

TEST_F(SubstitutionTest, IdArithmeticSaturatesAndReadsAsTheStoreAnswers) {
  // The expected text is whatever the store answers for INT_MAX, so the test shows that overlong
  // ids are held there instead of wrapping, without fixing what that id holds.
  const std::string top = std::to_string(gVariables.GetValue(INT_MAX));
  TakeReports();
  EXPECT_EQ(Compile("\\v[2147483647]"), top);
  EXPECT_EQ(Compile("\\v9[99999999999999]"), top);
  EXPECT_EQ(Compile("\\udb[99999999999:1:1]"), top);
  // 2,000,000 + INT_MIN is a literal, which reads as itself.
  EXPECT_EQ(Compile("\\v[-99999999999]"), std::to_string(2000000LL + INT_MIN));
}

TEST_F(SubstitutionTest, FirstLineSetsSystemVariableZero) {
  auto compileMessage = [](const std::string& text) {
    return CompileMessageText(text, kMap, kEvent, kCommon, 0, 0, nullptr, nullptr, 1);
  };
  EXPECT_EQ(compileMessage("@12\nHello"), "Hello");
  EXPECT_EQ(gVariables.GetValue(9000000), 12);
  // The whole text is a first line without an end, so it is dropped although nothing is stored.
  EXPECT_EQ(compileMessage("@34"), "");
  EXPECT_EQ(gVariables.GetValue(9000000), 12) << "no line feed: the variable stays";
  EXPECT_EQ(compileMessage("@1234567890\nX"), "X");
  // The number is not accepted, and the variable becomes 0 instead of keeping 12.
  EXPECT_EQ(gVariables.GetValue(9000000), 0);
  EXPECT_EQ(TakeReports(),
            std::vector<std::string>{"＠後に数字だけでなく、文字が入っている可能性があります |  | "});
  // The space before the sign is skipped, the carriage return goes with the first line, and the
  // rest is compiled as usual.
  EXPECT_EQ(compileMessage("@ -7\r\n\\v[1]"), "5");
  EXPECT_EQ(gVariables.GetValue(9000000), -7);
  EXPECT_EQ(Compile("@12\nHello"), "@12\nHello") << "only with the first-line flag";
}

TEST_F(SubstitutionTest, WrapAddsPrefixAndSuffixBeforeCompiling) {
  const std::string prefix = "\\c[1]", suffix = "\\v[1]";
  // The "@" line is read and removed before the prefix goes on; otherwise the text would no longer
  // start with "@".
  EXPECT_EQ(Show(CompileMessageText("@3\nmid", kMap, kEvent, kCommon, 0, 1, &prefix, &suffix, 1)),
            Show(Seq(2, Digits3(1) + "\x01") + "mid5"));
  EXPECT_EQ(CompileMessageText("mid", kMap, kEvent, kCommon, 0, 1, nullptr, &suffix), "mid5");
  // With the wrap argument 0 both strings are ignored even though they are given.
  EXPECT_EQ(CompileMessageText("mid", kMap, kEvent, kCommon, 0, 0, &prefix, &suffix), "mid");
}

TEST_F(SubstitutionTest, SubstitutionsOnlyLeavesFormatCodesAsWritten) {
  auto substitute = [](const std::string& text) {
    return CompileMessageText(text, kMap, kEvent, kCommon, 1);
  };
  EXPECT_EQ(substitute("\\c[1]\\v[2]"), "\\c[1]0");
  // The doubled backslash still shields "v[1]" from substitution although it is not turned into a
  // sequence itself.
  EXPECT_EQ(substitute("a\r\n\\\\v[1]<L>\\pic[1]\\x"), "a\r\n\\\\v[1]<L>\\pic[1]\\x");
  EXPECT_EQ(substitute("\\udb[0:0:1]"), "red \\c[2]hat");
  EXPECT_EQ(substitute("\\v[\\v[1]]"), "42");
}

TEST_F(SubstitutionTest, CompiledTextCompilesToItself) {
  // Mixes sequences with a number, with a single digit and with no payload. The second compile
  // must pass over each one whole, or payload bytes could be read as text.
  const std::string once = Compile("\\c[3]\\E<C>a\\\\b\\sp[9]\\mx[-2]\\font[1]\\i[4]");
  EXPECT_EQ(Show(Compile(once)), Show(once));
}

}  // namespace
}  // namespace test
