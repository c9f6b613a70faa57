#pragma once
// Text between UTF-8 (the runtime's own), UTF-16 (char16_t) and the game's code page. Functions that return a
// pointer keep their result in a per-thread ring of 10 buffers per function: a result stays valid until the
// same function has been called 10 more times on the same thread.

#include <string>
#include <string_view>

// The code page of a locale name ("jpn_jpn.932" -> 932): the leading number after the first "." (the whole
// name when it has none). No digits give 0, the system's narrow code page (UTF-8 on this platform).
int LocaleCodePage(const char* localeName);

const char16_t* Utf8ToWide(const char* utf8);
const char* WideToUtf8(const char16_t* wide);
// A leading U+FEFF or U+FFFE is dropped when more text follows. Characters the code page lacks become "?".
const char* WideToCodePage(const char* localeName, const char16_t* wide);
const char* Utf8ToCodePage(const char* utf8, const char* localeName);
// `byteLength`, when given, receives the length of the result.
std::string CodePageToUtf8(const char* text, int* byteLength, const char* localeName);
std::string CodePageToUtf8(std::string_view text, const char* localeName);
// Converts `count` texts in place, as CodePageToUtf8 converts each one, with a few converter runs over
// NUL-joined batches instead of one run per text (texts hold no NUL).
void CodePageTextsToUtf8(std::string* texts, size_t count, const char* localeName);

// Compiled message text: the plain runs are converted, the control sequences (0x01, length byte L, L - 1
// further bytes) are copied unchanged. A length of 16 or more, or a sequence that runs past the end, makes
// the whole text convert as plain text.
std::string CompiledTextToUtf8(std::string_view text, const char* localeName);
