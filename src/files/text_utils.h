#pragma once
// Small text helpers: UTF-8 validity, replace-all, display widths in half-width columns, decimal text.

#include <string>
#include <string_view>

// Null gives false, "" true. Checks lead and continuation byte forms only (not overlong forms or ranges).
bool IsValidUtf8(const char* text);

// Text from an untrusted file made safe to show and log: each UTF-8 character (as IsValidUtf8 reads them)
// stays, a control byte, a byte outside a whole character and "\" become "\xHH" (two hex digits, upper case).
std::string EscapedForReport(std::string_view text);

// Every occurrence of `search`, left to right, replaced; the search goes on after the inserted replacement.
// An empty search text replaces nothing.
std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement);
std::u16string ReplaceAllW(std::u16string_view text, std::u16string_view search,
                           std::u16string_view replacement);
// Each run of `c` made one: what replacing a doubled `c` by one `c` until none is left gives, in one pass.
std::string CollapseRuns(std::string_view text, char c);

// Width in half-width columns: controls and stray bytes 0, U+FF66-U+FFDF 1, other non-ASCII characters 2.
int GetDisplayWidth(const char* utf8);

// The longest prefix whose width fits `maxWidth` (U+FF61-U+FF9F 1, LF and CR 0, other bytes below 0xC0 1,
// other characters 2); ".." is appended when text was left out and `addDots` is set.
std::string CutToDisplayWidth(std::string_view utf8, unsigned maxWidth, bool addDots);

// Decimal text of the value, in a per-thread ring of 10 buffers.
const char* IntToText(int value);
