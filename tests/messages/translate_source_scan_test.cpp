#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

struct SourceKey {
  std::string where;  // file:line
  std::string key;
};

// Every key that code under src/ passes to the catalogue as a literal.
std::vector<SourceKey> SourceTreeKeys() {
  const std::filesystem::path root = std::filesystem::path(ZERE_SOURCE_DIR) / "src";
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "messages" / "translate.h")) << root;
  std::vector<SourceKey> keys;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || !IsSourceFile(entry.path())) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    for (const test::TranslateCall& call : test::FindTranslateCalls(text.str())) {
      keys.push_back({entry.path().string() + ":" + std::to_string(call.line), call.key});
    }
  }
  EXPECT_FALSE(keys.empty()) << "the scan found no literal keys at all under " << root;
  return keys;
}

// Every key that code under src/ passes to the catalogue as a literal must be a row of the table, so that a
// mistyped key cannot ship.
TEST(TranslateSourceScanTest, EveryLiteralKeyInTheSourceTreeIsInTheTable) {
  std::set<std::string> keys;
  for (const MessageRow& row : MessageTable()) keys.insert(Utf16ToUtf8(row.key));
  for (const SourceKey& used : SourceTreeKeys()) {
    EXPECT_TRUE(keys.contains(used.key)) << used.where << ": not a catalogue key: \"" << used.key << "\"";
  }
}

// The program is zere on Linux: no text the code shows, in either language, names the Windows executable or
// the Windows tools to end it with.
TEST(TranslateSourceScanTest, ShownTextsNameZereAndNoWindowsTool) {
  std::map<std::string, std::string> english;
  for (const MessageRow& row : MessageTable()) english[Utf16ToUtf8(row.key)] = Utf16ToUtf8(row.english);
  const char* const windowsWords[] = {"Zere.exe",   "タスクマネージャ", "Task Manager",
                                      "タスクバー", "Taskbar",          "Ctrl+Alt+Del"};
  // The texts that name the program, by a piece of their Japanese text.
  std::map<std::string, int> namingProgram = {{"現在の zere では", 0},
                                              {"暗号化ファイルとzereのバージョン", 0},
                                              {"新しいzereを使用", 0}};
  for (const SourceKey& used : SourceTreeKeys()) {
    for (const std::string& text : {used.key, english[used.key]}) {
      for (const char* word : windowsWords) {
        EXPECT_EQ(text.find(word), std::string::npos) << used.where << " shows \"" << word << "\": " << text;
      }
    }
    for (auto& [piece, found] : namingProgram) {
      if (used.key.find(piece) == std::string::npos) continue;
      ++found;
      EXPECT_NE(english[used.key].find("zere"), std::string::npos) << used.where << ": " << english[used.key];
    }
  }
  for (const auto& [piece, found] : namingProgram) EXPECT_EQ(found, 1) << "texts holding " << piece;
}

}  // namespace
