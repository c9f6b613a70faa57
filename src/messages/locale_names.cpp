/*
 * Keeps four parallel tables describing the same character sets, so one index picks matching
 * entries from each, plus the atomic index of the set in use. CurrentLocaleName turns that index
 * into a locale name. The index may hold any value, so its range is tested there, at the read.
 */
#include "messages/locale_names.h"

const char* const gLocaleNames[LOCALE_COUNT] = {"jpn_jpn.932",
                                                "jpn_jpn.932",
                                                "KOR_KOR.949",
                                                "cht_hkg.950",
                                                "chs_chn.936",
                                                "ENU_USA.1252",
                                                "DEU_DEU.1252",
                                                "",
                                                "",
                                                ""};

const char* const gCharsetNamesJapanese[LOCALE_COUNT] = {
    "日本語", "日本語", "韓国語/ハングル文字", "中国語/繁体字", "中国語/簡体字", "英語", "西欧文字", "",
    "",       ""};

const char* const gCharsetNamesEnglish[LOCALE_COUNT] = {"Japanese",
                                                        "Japanese",
                                                        "Korean (Hangul)",
                                                        "Chinese (Traditional)",
                                                        "Chinese (Simplified)",
                                                        "English",
                                                        "European",
                                                        "",
                                                        "",
                                                        ""};

// Entries 5 and 6 differ here although both their locale names end in 1252.
const char* const gCharsetCodePageNames[LOCALE_COUNT] = {"SJIS",   "SJIS",    "UHC", "BIG5", "GB2312",
                                                         "CP1252", "ISO8859", "",    "",     ""};

std::atomic<int32_t> gCharsetIndex{DEFAULT_CHARSET_INDEX};

// The index is loaded once, so the range test and the lookup see the same value even if another
// thread stores a new one in between. Index 12 or -1 gives entry 1, "jpn_jpn.932".
const char* CurrentLocaleName() {
  const int32_t index = gCharsetIndex.load(std::memory_order_relaxed);
  return gLocaleNames[index >= 0 && index < LOCALE_COUNT ? index : DEFAULT_CHARSET_INDEX];
}
