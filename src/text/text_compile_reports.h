#pragma once
// The reports of the message text compiler. Each goes to the runtime error report with pending save writes
// flushed; the compile always goes on.

#include <cstdint>

namespace text_compile_reports {

// A code with "[" whose "]" is missing.
void MissingClose(int32_t kind);
// The "@" line holds more than 9 characters.
void FirstLineTooLong();
// "\c[n]" above 9999.
void ColorTooLarge(int32_t number);
// "\font[n]" outside 0..3.
void FontSlotOutside();
// "\-[n]" outside -100..100 (made in test play only).
void SpacingOutside(int32_t number);

}  // namespace text_compile_reports
