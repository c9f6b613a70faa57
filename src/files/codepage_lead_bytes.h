#pragma once
// Characters of the code pages that archive names use: how many bytes a character takes and which
// character it is, so that trail bytes of double-byte characters are never taken for letters or separators.

#include <cstddef>
#include <cstdint>

// Code pages an archive may name; any other value is read as 932.
uint32_t ValidateArchiveCodePage(uint32_t codePage);

// Bytes per code unit: 2 for 1200/1201, 4 for 32766/32767, else 1.
size_t CodeUnitSize(uint32_t codePage);

struct CodePageChar {
  size_t length;   // bytes of the character (never beyond the bytes left, at least 1)
  uint32_t value;  // the code unit for single units (ASCII letters and separators compare against it);
                   // 0x10000 + bytes for a double-byte character, which never equals an ASCII character
};

// The character at `p`, with `left` bytes available (left > 0).
CodePageChar CodePageCharAt(uint32_t codePage, const uint8_t* p, size_t left);

// Writes the code unit `value` (an ASCII character) in the code page's unit form; returns the bytes written.
size_t WriteCodeUnit(uint32_t codePage, uint32_t value, uint8_t* out);
