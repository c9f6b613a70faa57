#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "messages/utf16_to_utf8.h"

namespace {

using namespace std::string_view_literals;

TEST(CatalogUtf8Test, ConvertsUtf16IncludingPairsAndBrokenSurrogates) {
  const struct {
    std::u16string_view in;
    std::string_view out;
  } cases[] = {
      {u"", ""},
      {u"abc\r\n", "abc\r\n"},
      {u"\u00e9\u3042\uff7a",
       "\xc3\xa9\xe3\x81\x82\xef\xbd\xba"},  // 2- and 3-byte forms, half-width katakana
      {u"\U0001F600", "\xf0\x9f\x98\x80"},   // a surrogate pair
      {u"a\0b"sv, "a\0b"sv},
      {u"\xd800x", "\xef\xbf\xbdx"},                  // high surrogate without its pair
      {u"x\xdc00", "x\xef\xbf\xbd"},                  // lone low surrogate
      {u"\xdc00\xd800", "\xef\xbf\xbd\xef\xbf\xbd"},  // pair in the wrong order
      {u"\xd800", "\xef\xbf\xbd"},                    // high surrogate at the end
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.in), c.out) << "input of " << c.in.size() << " units";
  std::string out;
  AppendUtf8(out, 0x110000);
  AppendUtf8(out, 0x10FFFF);
  EXPECT_EQ(out, "\xef\xbf\xbd\xf4\x8f\xbf\xbf");
}

}  // namespace
