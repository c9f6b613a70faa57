#pragma once
// Where characters begin in text of a code page, so that text is never cut inside a character.

#include <cstdint>
#include <string_view>

// The first character start at or after `pos` (at most text.size()). UTF-8 (65001) skips continuation bytes;
// the double-byte pages 932, 936, 949 and 950 find out whether `pos` is a trail byte by the run of lead-byte
// values before it; other pages have a character at every byte.
size_t CharBoundaryAtOrAfter(std::string_view text, size_t pos, uint32_t codePage);
