/*
 * Checks the message table as data: unique keys, texts that are present and zero-terminated, and
 * English formats that fit the arguments written for their keys. ArgumentKinds turns a format into
 * a short string of argument types, which makes the last check a prefix comparison.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "messages/format_text.h"
#include "messages/message_table.h"
#include "messages/utf16_to_utf8.h"

namespace {

TEST(CatalogTableTest, HoldsEveryRowOnceWithATextInBothLanguages) {
  const auto rows = MessageTable();
  ASSERT_EQ(rows.size(), MESSAGE_TABLE_SIZE);
  std::set<std::u16string_view> keys;
  int keptAsKey = 0;
  for (const MessageRow& row : rows) {
    EXPECT_TRUE(keys.insert(row.key).second) << "repeated key " << Utf16ToUtf8(row.key);
    EXPECT_FALSE(row.key.empty());
    EXPECT_FALSE(row.english.empty()) << "no English text for " << Utf16ToUtf8(row.key);
    // The lookups hand out row texts as zero-terminated strings.
    EXPECT_EQ(row.key.data()[row.key.size()], u'\0');
    EXPECT_EQ(row.english.data()[row.english.size()], u'\0');
    // Adds 1 for each row whose two texts are equal. Adding or translating such a row changes the
    // total expected below.
    keptAsKey += row.key == row.english;
  }
  EXPECT_EQ(keptAsKey, 42) << "rows whose English text is their key";
}

// Conversion letters of a format, with "I64" marked, so that two formats can be compared by what they
// consume.
std::string ArgumentKinds(std::u16string_view text) {
  std::string kinds;
  for (const FormatConversion& c : ParseFormat(Utf16ToUtf8(text))) {
    // A literal percent sign takes no argument. For example, "%d%% %I64i" gives "dLd", since i
    // counts as d.
    if (c.conversion == '%') continue;
    if (c.int64) kinds += 'L';
    kinds += c.conversion == 'i' ? 'd' : c.conversion;
  }
  return kinds;
}

TEST(CatalogTableTest, EnglishFormatsConsumeALeadingPartOfTheKeysArguments) {
  for (const MessageRow& row : MessageTable()) {
    const std::string key = ArgumentKinds(row.key);
    const std::string english = ArgumentKinds(row.english);
    // Arguments are passed in the key's order. For "sdd" an English text may take "s" or nothing,
    // but "dd" would read the string as a number.
    EXPECT_TRUE(key.starts_with(english))
        << "key " << Utf16ToUtf8(row.key) << " takes " << key << " but its English text takes " << english;
  }
  // Spot checks of the comparison itself.
  EXPECT_EQ(ArgumentKinds(u"FPS[描画%d=%I64d.%I64dms<%s>/内部%d]"), "dLdLdsd");
  EXPECT_EQ(ArgumentKinds(u"■ファイル %s (分割 %d,%d)が見つかりません\n"), "sdd");
  EXPECT_EQ(ArgumentKinds(u"File Read Error"), "");
  EXPECT_EQ(ArgumentKinds(u"BGM音量補正[%]"), "");
}

}  // namespace
