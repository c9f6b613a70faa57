#pragma once
// The character sets a game's data may use, named as locales; gCharsetIndex picks the game's.

#include <atomic>
#include <cstdint>

constexpr int LOCALE_COUNT = 10;
constexpr int32_t DEFAULT_CHARSET_INDEX = 1;

// Locale names ("jpn_jpn.932" ...); the code page follows the first ".". Entries 7-9 are empty.
extern const char* const gLocaleNames[LOCALE_COUNT];
// The same character sets named in Japanese, in English and by code-page name.
extern const char* const gCharsetNamesJapanese[LOCALE_COUNT];
extern const char* const gCharsetNamesEnglish[LOCALE_COUNT];
extern const char* const gCharsetCodePageNames[LOCALE_COUNT];

// Character set of the game's data as an index into gLocaleNames; set by the basic-data loader from the
// game's own (unchecked) setting. 0 and 1 both mean Japanese.
extern std::atomic<int32_t> gCharsetIndex;

// The locale name of the game's character set: gLocaleNames[gCharsetIndex], or the entry of
// DEFAULT_CHARSET_INDEX for an index outside the table. Every reader of game text goes through this.
const char* CurrentLocaleName();
