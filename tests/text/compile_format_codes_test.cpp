// Format codes become control sequences byte for byte, with their clamps and reports.

#include <gtest/gtest.h>

#include "state/startup_globals.h"
#include "text/text_fixture.h"

namespace test {
namespace {

// Compiles short message texts and compares the resulting bytes and the collected error reports
// with what is expected. A FormatCase pairs a source text with its compiled form, built from Seq
// for the sequence and Digits2 or Digits3 for its numbers, and both sides go through Show before
// they are compared. TakeReports hands over the reports gathered so far and empties the list, so a
// test must take or drop them before it checks the next ones. The tests go from plain codes to
// clamped numbers, then to reported values and missing brackets.
struct FormatCase {
  std::string source;
  std::string compiled;
};

class FormatCodeTest : public TextCompileTest {};

// A backslash before a letter that starts no code, as in \x, or at the end of the text gives
// sequence 1, as a doubled one does. Codes with a text argument, such as \r and \img, leave the
// argument and its "]" in the text behind the sequence.
TEST_F(FormatCodeTest, EveryFormatCodeCompilesToItsSequence) {
  const std::string T = "\x01";  // trailer
  // Numbers that may be negative are stored with an offset. \mx, \my, \ax, \ay, \bx and \f+ add
  // 5000, so -10 becomes 4990; \space adds 1000; \cE and \cS add 1, so -1 becomes 0. \- stores a
  // single byte of value + 120, so -5 gives 115.
  const FormatCase cases[] = {
      {"\\\\", Seq(1)},
      {"\\x", Seq(1) + "x"},
      {"end\\", "end" + Seq(1)},
      {"\\c[5]", Seq(2, Digits3(5) + T)},
      {"\\f[24]", Seq(3, Digits2(24) + T)},
      {"\\m[30]", Seq(4, Digits2(30) + T)},
      {"\\E", Seq(5)},
      {"\\N", Seq(6)},
      {"\\-[-5]", Seq(7, {115})},
      {"\\r[base,ruby]", Seq(9) + "base,ruby]"},
      {"\\<", Seq(11)},
      {"\\sp[30]", Seq(12, Digits3(30) + T)},
      {"\\.", Seq(14)},
      {"\\!", Seq(15)},
      {"\\^", Seq(16)},
      {"\\font[2]", Seq(17, {16, 1})},
      {"\\space[5]", Seq(18, Digits2(1005))},
      {"<L>", Seq(19)},
      {"<C>", Seq(20)},
      {"<R>", Seq(21)},
      {"\\i[12]", Seq(22, Digits3(12))},
      {"\\img[a.png]", Seq(23) + "a.png]"},
      {"\\mx[-10]", Seq(24, Digits2(4990) + T)},
      {"\\my[3]", Seq(25, Digits2(5003) + T)},
      {"\\A+", Seq(26)},
      {"\\A-", Seq(27)},
      {"\\ax[0]", Seq(29, Digits2(5000) + T)},
      {"\\ay[7]", Seq(30, Digits2(5007) + T)},
      {"\\iS[5]", Seq(31, Digits3(5))},
      {"\\>", Seq(32)},
      {"\\cE[3]", Seq(33, Digits3(4))},
      {"\\imgS[b]", Seq(34) + "b]"},
      {"\\wE[2]", Seq(35, Digits2(2) + T)},
      {"\\cS[-1]", Seq(36, Digits3(0))},
      {"\\isize[150]", Seq(37, Digits3(150))},
      {"\\bx[2]", Seq(38, Digits2(5002) + T)},
      {"\\f+[-3]", Seq(39, Digits2(4997) + T)},
      {"\\sh+", Seq(40)},
      {"\\sh-", Seq(41)},
      {"a\r\nb", "a\nb"},
      {"\\c[ +7]x", Seq(2, Digits3(7) + T) + "x"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(Show(Compile(c.source)), Show(c.compiled)) << c.source;
  }
  EXPECT_TRUE(TakeReports().empty());
}

// Values outside a code's range are forced into it without a report.
TEST_F(FormatCodeTest, NumbersAreClampedIntoEachCodesRange) {
  const std::string T = "\x01";
  // The clamp comes before the offset: \mx[99999] is held at 5000 and stored as 10000. \sp differs
  // at the low end, where 0 and below give 65535 rather than the smallest number. For \f[1000],
  // 999 is 15 * 64 + 39 and each digit is stored with 14 added, which gives the bytes 29 and 53.
  const FormatCase cases[] = {
      {"\\c[-3]", Seq(2, Digits3(0) + T)},
      {"\\f[1000]", Seq(3, {29, 53, 1})},  // 999
      {"\\f[1]", Seq(3, Digits2(2) + T)},
      {"\\m[0]", Seq(4, Digits2(1) + T)},
      {"\\m[5000]", Seq(4, Digits2(640) + T)},  // the screen width
      {"\\-[150]", Seq(7, {220})},
      {"\\-[-150]", Seq(7, {20})},
      {"\\sp[-5]", Seq(12, Digits3(65535) + T)},
      {"\\sp[0]", Seq(12, Digits3(65535) + T)},
      {"\\sp[70000]", Seq(12, Digits3(60000) + T)},
      {"\\space[-3000]", Seq(18, Digits2(0))},
      {"\\space[1500]", Seq(18, Digits2(2000))},
      {"\\i[20000]", Seq(22, Digits3(9999))},
      {"\\iS[-4]", Seq(31, Digits3(0))},
      {"\\mx[99999]", Seq(24, Digits2(10000) + T)},  // top digit 170
      {"\\ay[-6000]", Seq(30, Digits2(0) + T)},
      {"\\cE[-5]", Seq(33, Digits3(0))},
      {"\\cE[9999]", Seq(33, Digits3(10000))},
      {"\\cS[12000]", Seq(36, Digits3(10000))},
      {"\\wE[9]", Seq(35, Digits2(5) + T)},
      {"\\wE[0]", Seq(35, Digits2(1) + T)},
      {"\\isize[1500]", Seq(37, Digits3(999))},
      {"\\bx[-99999]", Seq(38, Digits2(0) + T)},
      {"\\f+[6000]", Seq(39, Digits2(10000) + T)},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(Show(Compile(c.source)), Show(c.compiled)) << c.source;
  }
  EXPECT_TRUE(TakeReports().empty());
  // 10000 is 156 * 64 + 16, so the top digit goes beyond 63 and is stored as 156 + 14 = 170. The
  // cast to char keeps the comparison right where char is signed.
  EXPECT_EQ(Digits2(10000)[0], char(170));
}

// Digit runs beyond the 32-bit range saturate instead of wrapping.
TEST_F(FormatCodeTest, OverlongNumbersSaturate) {
  const std::string T = "\x01";
  EXPECT_EQ(Show(Compile("\\mx[-99999999999999999999]")), Show(Seq(24, Digits2(0) + T)));
  EXPECT_EQ(Show(Compile("\\f+[99999999999999999999]")), Show(Seq(39, Digits2(10000) + T)));
  // The number is first held at 2147483647, which is what the report shows, and then at 9999. The
  // two codes above clamp without a report.
  EXPECT_EQ(Show(Compile("\\c[99999999999]")), Show(Seq(2, Digits3(9999) + T)));
  EXPECT_EQ(TakeReports(),
            (std::vector<std::string>{
                "エラー：\\cの[]内は9999以下までしか受け付けません | 指定色 > 2147483647 | @event"}));
}

TEST_F(FormatCodeTest, ColorFontAndSpacingReportBeforeTheClamp) {
  const std::string colorReport =
      "エラー：\\cの[]内は9999以下までしか受け付けません | 指定色 > 10000 | @event";
  const std::string fontReport = "エラー：\\fontの[ ]内の値が0～3の範囲を超えています |  | ";
  // 10000 is the first value past the limit; the report gives it as written, while the sequence
  // holds 9999.
  EXPECT_EQ(Show(Compile("\\c[10000]")), Show(Seq(2, Digits3(9999) + "\x01")));
  EXPECT_EQ(TakeReports(), std::vector<std::string>{colorReport});

  // The font slot is stored as written; only a value whose byte would leave the digit range is held at it.
  const FormatCase fonts[] = {
      {"\\font[7]", Seq(17, {21, 1})},  {"\\font[63]", Seq(17, {77, 1})},  {"\\font[300]", Seq(17, {77, 1})},
      {"\\font[-1]", Seq(17, {14, 1})}, {"\\font[-13]", Seq(17, {14, 1})},
  };
  // The stored byte is the value + 14: 7 is out of range but still gives 21, 300 is held at 63 and
  // gives 77, and -13 is held at 0 and gives 14. The report is the same for each.
  for (const FormatCase& c : fonts) {
    EXPECT_EQ(Show(Compile(c.source)), Show(c.compiled)) << c.source;
    EXPECT_EQ(TakeReports(), std::vector<std::string>{fontReport}) << c.source;
  }

  Compile("\\-[150]");
  EXPECT_TRUE(TakeReports().empty()) << "spacing is reported in test play only";
  // Test play adds the report and does not change the bytes: -101 is clamped to -100 and stored as
  // 20 either way.
  gTestPlay = 1;
  EXPECT_EQ(Show(Compile("\\-[-101]")), Show(Seq(7, {20})));
  EXPECT_EQ(TakeReports(),
            std::vector<std::string>{"エラー：\\-の数値が-100～100の範囲を超えています | -101 | @event"});
  // 100 is the last value inside the range, so test play has nothing to report.
  Compile("\\-[100]");
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(FormatCodeTest, MissingCloseReportsAndReplacesOnlyTheFirstTwoBytes) {
  // The number is still read without the "]", so the colour is 5, but the sequence replaces just
  // "\c" and the rest, from "[5" on, stays in the text.
  EXPECT_EQ(Show(Compile("\\c[5 with no closing bracket")),
            Show(Seq(2, Digits3(5) + "\x01") + "[5 with no closing bracket"));
  EXPECT_EQ(TakeReports(), std::vector<std::string>{"エラー：\\cの「]」が見つかりません | @event | "});
  // The rest of a longer name stays as text.
  EXPECT_EQ(Show(Compile("\\isize[50")), Show(Seq(37, Digits3(50)) + "size[50"));
  EXPECT_EQ(Show(Compile("\\v[1")), Show("5[1"));
  // The code reads its value, 7, but replaces just "\v", so the "3[2" stays behind it.
  EXPECT_EQ(Show(Compile("\\v3[2")), Show("73[2"));
  // Drops the reports of the three compiles above, so the last check sees the database code's
  // alone.
  TakeReports();
  // A database code without "]" stays as written.
  EXPECT_EQ(Compile("\\udb[0:1"), "\\udb[0:1");
  EXPECT_EQ(TakeReports(), std::vector<std::string>{"エラー：\\?dbの「]」が見つかりません | @event | "});
}

TEST_F(FormatCodeTest, EachCodeNamesItselfWhenItsCloseIsMissing) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\v[1", "\\v["},        {"\\v4[1", "\\v?"},    {"\\s[1", "\\s"},          {"\\self[1", "\\self"},
      {"\\cself[1", "\\cself"}, {"\\sys[1", "\\sys"},  {"\\sysS[1", "\\sysS"},    {"\\udb[1", "\\?db"},
      {"\\cdb[1", "\\?db"},     {"\\sdb[1", "\\?db"},  {"\\c[1", "\\c"},          {"\\font[1", "\\font"},
      {"\\f[1", "\\f"},         {"\\m[1", "\\m"},      {"\\-[1", "\\-"},          {"\\sp[1", "\\sp"},
      {"\\space[1", "\\space"}, {"\\i[1", "\\i"},      {"\\iS[1", "\\i"},         {"\\mx[1", "\\mx"},
      {"\\my[1", "\\my"},       {"\\ax[1", "\\ax"},    {"\\ay[1", "\\ay"},        {"\\wE[1", "\\wE["},
      {"\\cE[1", "\\cE["},      {"\\cS[1", "\\cS["},   {"\\isize[1", "\\isize["}, {"\\bx[1", "\\bx["},
      {"\\f+[1", "\\f+["},      {"\\pic[1", "\\pic["},
  };
  for (const auto& [source, name] : cases) {
    Compile(source);
    const std::vector<std::string> reports = TakeReports();
    // Exactly one report is expected for each text; stopping here also keeps reports[0] from
    // reading an empty list.
    ASSERT_EQ(reports.size(), 1u) << source;
    EXPECT_EQ(reports[0], std::string("エラー：") + name + "の「]」が見つかりません | @event | ") << source;
  }
}

}  // namespace
}  // namespace test
