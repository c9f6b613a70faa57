/*
 * Tests message formatting in two stages: rewriting catalog formats into ones the C library
 * accepts, then printing real arguments, both directly and through the translation lookup. The
 * table of the first test pairs each format with its rewritten form.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <string>

#include "language_guard.h"
#include "messages/format_text.h"
#include "messages/translate.h"

namespace {

TEST(CatalogFormatTest, MapsTheSixtyFourBitConversion) {
  const struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"%I64d", "%" PRId64},
      {"a%5I64d b%-I64i", "a%5" PRId64 " b%-" PRIi64},
      {"%d=%I64d.%I64dms", "%d=%" PRId64 ".%" PRId64 "ms"},
      // A '%' that starts no conversion is text, doubled for the C library.
      {"100%% %I64", "100%% %%I64"},
      {"[%]", "[%%]"},
      {"BGM Vol % [%]", "BGM Vol %% [%%]"},
      {"%I64s", "%%I64s"},   // I64 only for integers
      {"%n%hn", "%%n%%hn"},  // never a write through an argument
      {"%", "%%"},
      {"%ld %zu %lld %hhx %*d %.*s %02d%c", "%ld %zu %lld %hhx %*d %.*s %02d%c"},  // the C library's own
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToLibcFormat(c.format), c.expected) << c.format;
}

TEST(CatalogFormatTest, FormatsCatalogTexts) {
  EXPECT_EQ(FormatText("%I64d|%I64d|%d", INT64_MIN, INT64_MAX, 7),
            "-9223372036854775808|9223372036854775807|7");
  // The space flag prints a blank before 5 but gives way to the sign of -5.
  EXPECT_EQ(FormatText("[% d][% d][% s][%.2i][%5d][%2d][%.2f]", 5, -5, "x", 3, 42, 1, 2.345),
            "[ 5][-5][x][03][   42][ 1][2.35]");
  EXPECT_EQ(FormatText(nullptr), "");
  // %n prints as text and takes no argument, so the 7 goes to %d.
  EXPECT_EQ(FormatText("[%]%n %d%", 7), "[%]%n 7%") << "stray percent signs print as text";
  EXPECT_EQ(FormatText("%s", std::string(5000, 'a').c_str()).size(), 5000u);

  test::LanguageGuard guard(1);
  // Variadic arguments are not converted to the type the format names, so values for %I64d have to
  // be int64_t; a plain 16 would be passed as int.
  const int64_t whole = 16, fraction = 650;
  EXPECT_EQ(FormatText(TranslateText(
                           u"FPS[描画%d=%I64d.%I64dms<%s>/内部%d]ﾏｳｽX%d Y%d/ｽﾌﾟﾗｲﾄ%d枚 [(%d.%dk)Ev処理]=%s"),
                       60, whole, fraction, "A", 60, 1, 2, 3, 4, 5, "ok"),
            "FPS[Screen60=16.650ms<A>/Inner60]MouseX1 Y2/Sprite3 [(4.5k)Ev time]=ok");
  // The English text has no conversions, so all three arguments go unused.
  EXPECT_EQ(FormatText(TranslateText(u"■ファイル %s (分割 %d,%d)が見つかりません\n"), "a.png", 1, 2),
            "File Read Error");
}

}  // namespace
