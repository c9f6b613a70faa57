#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "language_guard.h"
#include "messages/translate.h"
#include "messages/utf16_to_utf8.h"

namespace {

using namespace std::string_view_literals;

struct LookupCase {
  int32_t language;
  std::u16string_view key;
  std::u16string_view expected;
};

// Rows that show the table's notation and the catalogue's edge cases, in both languages.
constexpr LookupCase kLookups[] = {
    {0, u"エラー", u"エラー"},
    {1, u"エラー", u"Error"},
    {0, u"ファイル読み込みエラー", u"ファイル読み込みエラー"},
    {1, u"ファイル読み込みエラー", u"File read error"},
    // Rows whose English text is the key.
    {1, u"公式サイトのURLには接続できません", u"公式サイトのURLには接続できません"},
    {1, u"←", u"←"},
    {1, u"↑", u"↑"},
    {1, u"→", u"→"},
    {1, u"↓", u"↓"},
    // Repeated keys: the last text counts.
    {1, u"ｺﾓﾝ%d/", u"Common%d/"},
    {0, u"ｺﾓﾝ%d/", u"ｺﾓﾝ%d/"},
    {1, u"%d行]", u"%dline]"},
    // Symbols, full-width and half-width forms are distinct keys.
    {1, u"□ ", u"|"},
    {1, u"■ ", u"/"},
    {1, u"★", u"*"},
    {1, u"■", u"@"},
    {1, u"＼", u"\\"},
    {1, u"；", u";"},
    {1, u";", u";"},
    {1, u"Meiryo", u"MS Gothic"},
    {1, u"ＭＳ ゴシック", u"MS UI Gothic"},
    {1, u"ｶﾀｶﾅ･ひらがな", u"Kana"},
    {1, u"ﾒｯｾｰｼﾞｳｨﾝﾄﾞｳ X座標", u"Message Box X"},
    {1, u"マウスＸ位置", u"Mouse X"},
    // Backslashes other than \r, \n and \t belong to the text.
    {1, u"エラー：\\v[の「]」が見つかりません", u"ERROR: Cannot find \\v[ of ]"},
    {0, u"エラー：\\?dbの「:」が見つかりません", u"エラー：\\?dbの「:」が見つかりません"},
    {1, u"エラー：\\f+[の「]」が見つかりません", u"ERROR: Cannot find \\f+ of ]"},
    {1, u"BasicData\\MapTree.datのファイルが破損しています/End",
     u"File BasicData\\MapTree.dat is courrpted. /End"},
    // Embedded double quotes.
    {1, u"コモンイベントファイル \"%s\"が破損しています。", u"Exception : \"%s\" is broken."},
    // Line ends and full-width spaces.
    {1, u"Main 初期化開始\n", u"Main Initializing System\n"},
    {1, u"<TITLE><TITLE_PLUS>　 <SOFT>　 F4:画面変更 / F8:情報変更",
     u"<TITLE><TITLE_PLUS>   <SOFT>   F4:Change Display / F8:Change Info"},
    {1,
     u"データベースファイル読み込みに失敗、強制終了します。\n\r\n\r%s\r\nのファイルがあるか確認してください",
     u"Failed to read database file. Shutting down.Check for file \n\r\n\r%s\r\n"},
    // Rows mended in the table.
    {1, u"実行ファイルの場所に「 GuruGuruSMF4.dll 」が見つかりませんでした。\r\nMIDI再生なしで起動します。",
     u"Unable to find [GuruGuruSMF4.dll]. \r\nStarting without MIDI playback."},
    {1, u"【注意】テストプレイ時はShiftを押しながらF11で全画面化になります（【非テストプレイ時】ならF11だけで全画面化です！）",
     u"[Note] In test play, Shift+F11 switches to full screen (outside test play, F11 alone does!)"},
    {1, u"・マップファイル", u"- Map File"},
    {1, u"・タイルセット設定", u"- Tile Setting"},
    {1, u"・ユーザデータベース・システムデータベース", u"- User Database / System Database"},
    {1, u"・コモンイベント", u"- Common Event"},
    {1, u"Proxy アドレス[例:proxy.example.com]", u"Proxy Address[Ex: proxy.example.com]"},
};

// Keys that come near a row but are not one.
constexpr std::u16string_view kMisses[] = {
    u"エラー ",             // trailing space
    u"ｴﾗｰ",                 // half-width for full-width
    u"エラ",                // a prefix
    u"",                    // nothing
    u"Main 初期化開始",     // missing "\n"
    u"マウスX位置",         // half-width X for full-width Ｘ
    u"\\",                  // only the full-width backslash is a key
    u"Meiryo\r\n",          // extra line end
    u"画面モード調整\0"sv,  // embedded zero
};

TEST(TranslateTextTest, LooksUpRowsInBothLanguages) {
  for (const LookupCase& c : kLookups) {
    test::LanguageGuard language(c.language);
    EXPECT_EQ(TranslateText(c.key), Utf16ToUtf8(c.expected))
        << "language " << c.language << " key " << Utf16ToUtf8(c.key);
    EXPECT_EQ(std::u16string_view(TranslateTextW(c.key)), c.expected)
        << "wide, language " << c.language << " key " << Utf16ToUtf8(c.key);
  }
}

TEST(TranslateTextTest, NearMissesYieldTheErrorString) {
  for (int32_t language : {0, 1}) {
    test::LanguageGuard guard(language);
    for (std::u16string_view key : kMisses) {
      EXPECT_EQ(TranslateText(key), TRANSLATE_MISS_TEXT) << "key " << Utf16ToUtf8(key);
      EXPECT_EQ(TranslateTextW(key), TRANSLATE_MISS_TEXT_W) << "wide key " << Utf16ToUtf8(key);
    }
    // The misses added nothing: a neighbour of a row still finds the row.
    EXPECT_STREQ(TranslateText(u"エラー"), language == 0 ? "エラー" : "Error");
  }
  EXPECT_STREQ(TRANSLATE_MISS_TEXT, "<ERROR STRING>");
  EXPECT_EQ(std::u16string_view(TRANSLATE_MISS_TEXT_W), u"<ERROR STRING>");
}

TEST(TranslateTextTest, OtherLanguagesEmptyTheTablesUntilSetBack) {
  for (int32_t bad : {2, -1, 1000}) {
    for (int32_t good : {0, 1}) {
      test::LanguageGuard guard(bad);
      EXPECT_EQ(TranslateText(u"エラー"), TRANSLATE_MISS_TEXT) << "language " << bad;
      EXPECT_EQ(TranslateTextW(u"エラー"), TRANSLATE_MISS_TEXT_W) << "language " << bad;
      gLanguage = good;
      EXPECT_STREQ(TranslateText(u"エラー"), good == 0 ? "エラー" : "Error");
      EXPECT_EQ(std::u16string_view(TranslateTextW(u"エラー")), good == 0 ? u"エラー" : u"Error");
    }
  }
}

TEST(TranslateTextTest, LanguageChangeRebuildsAndKeepsEarlierResults) {
  test::LanguageGuard guard(1);
  const char* english = TranslateText(u"画面モード調整");
  gLanguage = 0;
  const char* japanese = TranslateText(u"画面モード調整");
  EXPECT_STREQ(japanese, "画面モード調整");
  EXPECT_STREQ(english, "Adjusting Display Mode") << "an earlier result changed with the language";
  gLanguage = 1;
  EXPECT_STREQ(TranslateText(u"画面モード調整"), "Adjusting Display Mode");
  EXPECT_STREQ(japanese, "画面モード調整");
}

TEST(TranslateTextTest, WideResultStaysValidWhileLanguageIsUnchanged) {
  test::LanguageGuard guard(1);
  const char16_t* wide = TranslateTextW(u"確認");
  for (int i = 0; i < 100; ++i) {
    TranslateTextW(u"エラー");
    TranslateTextW(u"no such key");
    TranslateText(u"エラー");
  }
  EXPECT_EQ(TranslateTextW(u"確認"), wide);
  EXPECT_EQ(std::u16string_view(wide), u"Confirmation");
}

}  // namespace
