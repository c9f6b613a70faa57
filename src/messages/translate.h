#pragma once
// The message catalogue: built-in texts are written as their Japanese source text and looked up here in the
// interface language.

#include <atomic>
#include <cstdint>
#include <string_view>

// Interface language: 0 Japanese, 1 English; any other value makes every lookup miss. Written by the main
// thread only; read at every lookup.
extern std::atomic<int32_t> gLanguage;

// What a lookup returns for a text the catalogue does not hold.
inline constexpr char TRANSLATE_MISS_TEXT[] = "<ERROR STRING>";
inline constexpr char16_t TRANSLATE_MISS_TEXT_W[] = u"<ERROR STRING>";

// The UTF-8 text of `key` in the interface language, or TRANSLATE_MISS_TEXT. The result lives in a ring of 30
// slots owned by the calling thread: it stays valid until thirty further successful lookups of that thread.
// A miss leaves the ring alone.
const char* TranslateText(std::u16string_view key);

// The UTF-16 text of `key` in the interface language, or TRANSLATE_MISS_TEXT_W. The result stays valid until
// this function rebuilds its table, at its first call after gLanguage has changed. Main thread only.
const char16_t* TranslateTextW(std::u16string_view key);
