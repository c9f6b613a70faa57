#pragma once
// Reading the byte form of compiled text: where a control sequence ends, and the digit encoding of its
// numbers. Compiled text also arrives from save files, string variables, downloads and files, so every
// reader here stays inside the text whatever the bytes say.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The byte length (L + 1) of the control sequence at `p`, or 0 when none starts there: the byte is not 0x01,
// its length byte (read signed) is below 2, or the sequence would run past the end. Walkers take a 0 as
// one byte of text, so they never step backwards or out of the text.
size_t SequenceLengthAt(std::string_view text, size_t p);

// The code byte of the sequence at `p` (which SequenceLengthAt accepted).
inline uint8_t SequenceCode(std::string_view text, size_t p) { return uint8_t(text[p + 2]); }

// Digits: a 6-bit value plus 14, most significant first. `count` is 2 or 3; the top digit takes what is
// left above the lower digits (so a two-digit 10000 has a top digit of 170).
void AppendDigits(std::string& out, int32_t value, int count);
// The value of `count` digits at `p` (inverse of AppendDigits).
int32_t ReadDigits(std::string_view text, size_t p, int count);

// The UTF-8 byte length of the character whose lead byte is `lead` (1 for ASCII and stray bytes).
inline size_t Utf8CharLength(uint8_t lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  return lead >= 0xC0 ? 2 : 1;
}
