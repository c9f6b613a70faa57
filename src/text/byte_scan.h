#pragma once
// Fast walks over runs of bytes that a text walk would pass one by one, sixteen bytes at a time.

#include <cstddef>
#include <string_view>

// The length of the run at the start of `text` of ASCII bytes (below 0x80) other than 0x01, CR, '<' and '\':
// bytes that start no control code or sequence and each make a character of their own.
size_t PlainAsciiRun(std::string_view text);

// The first position at or after `from` of byte `a` or byte `b`, or the text's size when there is none.
size_t FindEitherByte(std::string_view text, size_t from, char a, char b);
