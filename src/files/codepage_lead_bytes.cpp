/*
 * Reads and writes single characters in the form a code page gives them. CodeUnitSize sets the
 * width for both directions, and CodePageCharAt and WriteCodeUnit must keep the same byte order,
 * or a written unit would not read back.
 */
#include "files/codepage_lead_bytes.h"

#include "platform/text/code_page.h"

using namespace platform;

uint32_t ValidateArchiveCodePage(uint32_t codePage) {
  switch (codePage) {
    case CODE_PAGE_SHIFT_JIS:
    case CODE_PAGE_GBK:
    case CODE_PAGE_KOREAN:
    case CODE_PAGE_BIG5:
    case CODE_PAGE_WESTERN:
    case CODE_PAGE_UTF8:
    case 1200:
    case 1201:
    case 32764:
    case 32766:
    case 32767:
      return codePage;
    default:
      return CODE_PAGE_SHIFT_JIS;
  }
}

size_t CodeUnitSize(uint32_t codePage) {
  switch (codePage) {
    case 1200:
    case 1201:
      return 2;
    case 32766:
    case 32767:
      return 4;
    default:
      return 1;
  }
}

CodePageChar CodePageCharAt(uint32_t codePage, const uint8_t* p, size_t left) {
  const size_t unit = CodeUnitSize(codePage);
  if (unit == 1) {
    // In page 932 the bytes 0x83 0x5C give 0x1835C, so the trail byte does not pass for a
    // backslash.
    if (IsLeadByte(codePage, p[0]) && left >= 2) return {2, 0x10000u + (uint32_t(p[0]) << 8) + p[1]};
    return {1, p[0]};
  }
  // A cut-off unit takes all the bytes left, and its value matches no ASCII character.
  if (left < unit) return {left, 0x10000u};
  const bool bigEndian = codePage == 1201 || codePage == 32767;
  uint32_t v = 0;
  for (size_t i = 0; i < unit; ++i) {
    // Takes the most significant byte first: in page 1200, 0x41 0x00 is read from index 1 down,
    // giving 0x41.
    uint32_t b = p[bigEndian ? i : unit - 1 - i];
    v = (v << 8) | b;
  }
  return {unit, v};
}

size_t WriteCodeUnit(uint32_t codePage, uint32_t value, uint8_t* out) {
  const size_t unit = CodeUnitSize(codePage);
  const bool bigEndian = codePage == 1201 || codePage == 32767;
  for (size_t i = 0; i < unit; ++i) {
    size_t shift = 8 * (bigEndian ? unit - 1 - i : i);
    out[i] = uint8_t(value >> shift);
  }
  return unit;
}
