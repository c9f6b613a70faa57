/*
 * Checks the conversions between code pages, UTF-8 and UTF-16 against exact bytes written as hex
 * escapes. Most tests walk a table of inputs and expected outputs. The ring and thread tests hold
 * on to returned pointers instead, because the pointer-returning functions hand out buffers that
 * later calls on the same thread use again. The last two tests convert whole arrays in place.
 */
#include "files/text_conversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "files/text_utils.h"

namespace {

struct CodePagePair {
  const char* locale;
  std::string codePage;  // bytes in the code page
  std::string utf8;
};

// Pairs that convert both ways.
const std::vector<CodePagePair> kPairs = {
    {"jpn_jpn.932", "\x82\xA0", "\xE3\x81\x82"},                      // あ
    {"jpn_jpn.932", "\x81\x60", "\xEF\xBD\x9E"},                      // U+FF5E, not the wave dash
    {"jpn_jpn.932", "\x83\x5C\x95\x5C", "\xE3\x82\xBD\xE8\xA1\xA8"},  // ソ表: trail byte 0x5C
    {"jpn_jpn.932", "A\xB1", "A\xEF\xBD\xB1"},                        // half-width katakana
    {"chs_chn.936", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},  // 中文
    {"kor_kor.949", "\xC7\xD1\xB1\xDB", "\xED\x95\x9C\xEA\xB8\x80"},  // 한글
    {"cht_twn.950", "\xA4\xA4\xA4\xE5", "\xE4\xB8\xAD\xE6\x96\x87"},  // 中文
    {"enu_usa.1252", "\x80\xE9", "\xE2\x82\xAC\xC3\xA9"},             // €é
    {"enu_usa.1252", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
    {"", "\xE3\x81\x82", "\xE3\x81\x82"},  // the system's narrow code page is UTF-8 here
};

TEST(TextConversionTest, CodePagesConvertBothWays) {
  for (const CodePagePair& p : kPairs) {
    int length = -1;
    EXPECT_EQ(CodePageToUtf8(p.codePage.c_str(), &length, p.locale), p.utf8) << p.locale << " " << p.utf8;
    // The length counts UTF-8 bytes without the terminator: U+3042 goes in as two code page bytes
    // and gives 3.
    EXPECT_EQ(length, int(p.utf8.size())) << p.locale;
    EXPECT_EQ(std::string(Utf8ToCodePage(p.utf8.c_str(), p.locale)), p.codePage) << p.locale << " " << p.utf8;
    std::u16string wide = Utf8ToWide(p.utf8.c_str());
    EXPECT_EQ(std::string(WideToCodePage(p.locale, wide.c_str())), p.codePage) << p.locale;
  }
}

TEST(TextConversionTest, EdgeCasesOfTheCodePageConversions) {
  // Starts at -1, so the 0 expected below proves that empty input still writes the length.
  int length = -1;
  EXPECT_EQ(CodePageToUtf8("", &length, "jpn_jpn.932"), "");
  EXPECT_EQ(length, 0);
  EXPECT_EQ(std::string(Utf8ToCodePage("\xE3\x81\x82", "enu_usa.1252")), "?") << "missing character";
  // U+1F600 takes two UTF-16 units, yet one question mark comes out, not one per surrogate.
  EXPECT_EQ(std::string(Utf8ToCodePage("\xF0\x9F\x98\x80", "jpn_jpn.932")), "?") << "outside the BMP";
  // CP1258 holds a base letter back to combine it with a following mark: the converter must be flushed.
  EXPECT_EQ(CodePageToUtf8("a", nullptr, "vit_vnm.1258"), "a");
  EXPECT_EQ(CodePageToUtf8("ab", nullptr, "heb_isr.1255"), "ab");
  // A lead byte without its trail byte does not swallow the text before it.
  std::string cut = CodePageToUtf8("AB\x82", nullptr, "jpn_jpn.932");
  EXPECT_EQ(cut.substr(0, 2), "AB");
}

TEST(TextConversionTest, ByteOrderMarkIsDroppedOnlyBeforeText) {
  const char16_t markAndLetter[] = {0xFEFF, u'A', 0};
  EXPECT_EQ(std::string(WideToCodePage("enu_usa.1252", markAndLetter)), "A");
  const char16_t swapped[] = {0xFFFE, u'B', 0};
  EXPECT_EQ(std::string(WideToCodePage("enu_usa.1252", swapped)), "B");
  // With no text after it the mark is kept and converted like any other character, so the result
  // must match that of its UTF-8 form.
  const char16_t lone[] = {0xFEFF, 0};
  EXPECT_EQ(std::string(WideToCodePage("jpn_jpn.932", lone)),
            std::string(Utf8ToCodePage("\xEF\xBB\xBF", "jpn_jpn.932")));
  // The literal is split because A is a hex digit and would be read as part of the last escape.
  EXPECT_EQ(std::string(Utf8ToCodePage("\xEF\xBB\xBF"
                                       "A",
                                       "enu_usa.1252")),
            "?A")
      << "no special case in UTF-8";
}

TEST(TextConversionTest, LocaleCodePage) {
  // A bare number counts as well as one after a dot, and "x. 936y" shows that a leading blank and
  // trailing letters do no harm. A further dotted part before the number gives 0, as does a number
  // as large as 99999999.
  const std::vector<std::pair<const char*, int>> cases = {
      {"jpn_jpn.932", 932}, {"KOR_KOR.949", 949}, {"932", 932}, {"", 0},          {"japanese", 0},
      {"a.b.1252", 0},      {"x. 936y", 936},     {nullptr, 0}, {"x.99999999", 0}};
  for (const auto& [name, codePage] : cases)
    EXPECT_EQ(LocaleCodePage(name), codePage) << (name ? name : "null");
}

TEST(TextConversionTest, WideRoundTripAndMalformedUtf8) {
  // Characters of one, two, three and four bytes; the last becomes a surrogate pair, so ten bytes
  // make five UTF-16 units.
  const std::string text = "A\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80";
  std::u16string wide = Utf8ToWide(text.c_str());
  EXPECT_EQ(wide, u"Aéあ😀");
  EXPECT_EQ(std::string(WideToUtf8(wide.c_str())), text);
  // The sequence cut short gives one replacement character for its two bytes, whereas C0 can never
  // start a sequence, so C0 and AF give one each.
  EXPECT_EQ(std::u16string(Utf8ToWide("\xE3\x81 \xC0\xAF")), u"\uFFFD \uFFFD\uFFFD");
}

TEST(TextConversionTest, RingKeepsTenResultsPerThread) {
  std::vector<const char16_t*> results;
  // Each input is a temporary that is gone after its statement, so the results must not point into
  // it.
  for (int i = 0; i < 10; ++i) results.push_back(Utf8ToWide(std::to_string(i).c_str()));
  std::thread other([] {
    // 25 calls would overwrite all ten buffers if the threads shared one ring.
    for (int i = 0; i < 25; ++i) Utf8ToWide("other thread");
  });
  other.join();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(std::u16string(results[size_t(i)]), std::u16string(1, char16_t(u'0' + i))) << "result " << i;
  }
  const char* utf8 = WideToUtf8(u"kept");
  const char16_t* eleventh = Utf8ToWide("X");
  EXPECT_EQ(eleventh, results[0]) << "the 11th call reuses the 1st call's buffer";
  EXPECT_EQ(std::u16string(results[0]), u"X");
  EXPECT_EQ(std::u16string(results[1]), u"1");
  EXPECT_STREQ(utf8, "kept") << "each conversion has its own ring";
}

TEST(TextConversionTest, TwoThreadsConvertAtOnce) {
  // The loop ends at the first bad round, so a later good one cannot set the flag back to true.
  auto work = [](const char* locale, std::string codePage, std::string utf8, bool* ok) {
    for (int i = 0; i < 2000 && *ok; ++i) {
      const char* a = Utf8ToCodePage(utf8.c_str(), locale);
      std::string back = CodePageToUtf8(a, nullptr, locale);
      const char16_t* w = Utf8ToWide(utf8.c_str());
      const char* number = IntToText(i);
      *ok = codePage == a && back == utf8 && std::u16string(w) == std::u16string(Utf8ToWide(utf8.c_str())) &&
            std::to_string(i) == number;
    }
  };
  // Each flag is written by one thread and read here only after the joins, so plain bools are
  // enough.
  bool okA = true, okB = true;
  std::thread a(work, "jpn_jpn.932", "\x82\xA0\x81\x60", "\xE3\x81\x82\xEF\xBD\x9E", &okA);
  std::thread b(work, "kor_kor.949", "\xC7\xD1", "\xED\x95\x9C", &okB);
  a.join();
  b.join();
  EXPECT_TRUE(okA);
  EXPECT_TRUE(okB);
}

TEST(TextConversionTest, CompiledText) {
  // The closing 0x82 is a lead byte in code page 932: converted with the text behind it, it would
  // pair with the next 0x82 and spoil that character.
  const std::string sequence = std::string("\x01\x04", 2) + "ab\x82";  // L = 4: five bytes, copied raw
  struct Case {
    const char* name;
    std::string in;
    std::string expected;
  };
  // A length byte L promises L + 1 bytes counted from the mark. In the case past the end, L = 9
  // asks for ten bytes but four are left, so mark and length pass through as text.
  const std::vector<Case> cases = {
      {"no sequence", "\x82\xA0", "\xE3\x81\x82"},
      {"between two runs", "\x82\xA0" + sequence + "\x82\xA2", "\xE3\x81\x82" + sequence + "\xE3\x81\x84"},
      {"escaped backslash", std::string("\x01\x02\x01", 3) + "x", std::string("\x01\x02\x01", 3) + "x"},
      {"length 16 is plain", std::string("\x01\x10", 2) + "\x82\xA0",
       std::string("\x01\x10", 2) + "\xE3\x81\x82"},
      {"sequence past the end is plain", std::string("\x82\xA0\x01\x09", 4) + "ab",
       std::string("\xE3\x81\x82\x01\x09", 5) + "ab"},
      {"mark as last byte is plain", std::string("\x82\xA0\x01", 3), std::string("\xE3\x81\x82\x01", 4)},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CompiledTextToUtf8(c.in, "jpn_jpn.932"), c.expected) << c.name;
}

}  // namespace

// Batches give each text what converting it alone gives, broken bytes and all, for one-byte and
// two-byte code pages, the runtime's own UTF-8 and a UTF-16 locale (which cannot be joined by NULs).
TEST(TextConversionTest, BatchConversionMatchesOneTextAtATime) {
  // Empty texts and texts ending in a lone lead byte stand between others: a batch must neither
  // lose an entry nor let a lead byte reach into the next one.
  const std::vector<std::string> texts = {
      "", "plain", "\x82\xA0\x82\xA2", "AB\x82", "\x82", "\xFF\xFE", "\x81\x60 and \x83\x5C\x95\x5C", "",
      "\x80\x9F", std::string(3000, 'x') + "\x82\xA0"};
  for (const char* locale : {"jpn_jpn.932", "English_United States.1252", "KOR_KOR.949", "vit_vnm.1258", "C.UTF-8",
                             "x.1200"}) {
    std::vector<std::string> batch = texts;
    CodePageTextsToUtf8(batch.data(), batch.size(), locale);
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(batch[i], CodePageToUtf8(texts[i], locale)) << locale << " text " << i;
    }
  }
}

// Many texts span several batches; the split finds every text again.
TEST(TextConversionTest, LongListsConvertInSeveralBatches) {
  std::vector<std::string> texts;
  // Two texts in three start with a character that grows from two bytes to three, so offsets in
  // the result differ from those in the input.
  for (int i = 0; i < 200000; ++i) texts.push_back(i % 3 ? "\x8C\x95" + std::to_string(i) : std::to_string(i));
  CodePageTextsToUtf8(texts.data(), texts.size(), "jpn_jpn.932");
  for (int i : {0, 1, 2, 99999, 199999}) {
    EXPECT_EQ(texts[size_t(i)], (i % 3 ? "\xE5\x89\xA3" + std::to_string(i) : std::to_string(i))) << i;
  }
}
