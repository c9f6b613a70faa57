#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "messages/message_table.h"
#include "messages/utf16_to_utf8.h"
#include "source_keys.h"

namespace {

TEST(TranslateSourceScanTest, FindsLiteralArgumentsAndDecodesThem) {
  const struct {
    const char* source;
    std::vector<std::string> keys;
  } cases[] = {
      {R"(f(TranslateText(u"エラー"));)", {"エラー"}},
      {R"(TranslateTextW( u"確認" ) + TranslateText
(u"x"))",
       {"確認", "x"}},
      {R"(TranslateText(u"a\r\nb\t\\\"c\?\?"))", {"a\r\nb\t\\\"c??"}},
      {R"(TranslateText(u"\x41\u3042\101"))", {"A\u3042A"}},
      {"TranslateText(u\"Main \"\n    u\"初期化開始\\n\")", {"Main 初期化開始\n"}},
      {R"(TranslateText(uR"x(\v[ "raw")x"))", {R"(\v[ "raw")"}},
      {R"(TranslateText(key); MyTranslateText(u"no"); TranslateText(u"a" + b);)", {}},
      {R"(const char* TranslateText(std::u16string_view key);)", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> keys;
    for (const test::TranslateCall& call : test::FindTranslateCalls(c.source)) keys.push_back(call.key);
    EXPECT_EQ(keys, c.keys) << c.source;
  }
  const auto calls = test::FindTranslateCalls("a\nb\n  TranslateText(u\"エラー\")");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].line, 3);
}

bool IsSourceFile(const std::filesystem::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".cpp" || ext == ".h" || ext == ".cc" || ext == ".inc";
}

// Every key that code under src/ passes to the catalogue as a literal must be a row of the table, so that a
// mistyped key cannot ship.
TEST(TranslateSourceScanTest, EveryLiteralKeyInTheSourceTreeIsInTheTable) {
  std::set<std::string> keys;
  for (const MessageRow& row : MessageTable()) keys.insert(Utf16ToUtf8(row.key));
  const std::filesystem::path root = std::filesystem::path(ZERE_SOURCE_DIR) / "src";
  ASSERT_TRUE(std::filesystem::is_regular_file(root / "messages" / "translate.h")) << root;
  int found = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || !IsSourceFile(entry.path())) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    for (const test::TranslateCall& call : test::FindTranslateCalls(text.str())) {
      ++found;
      EXPECT_TRUE(keys.contains(call.key))
          << entry.path().string() << ":" << call.line << ": not a catalogue key: \"" << call.key << "\"";
    }
  }
  EXPECT_GT(found, 0) << "the scan found no literal keys at all under " << root;
}

}  // namespace
