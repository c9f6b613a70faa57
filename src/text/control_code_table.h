#pragma once
// What the compiler does with each token kind: how many bytes its name takes, which form it has and, for
// format codes, the sequence it becomes.

#include <cstdint>

enum class CodeForm : uint8_t {
  kArgumentFree,  // the name becomes a sequence without arguments
  kOpening,       // "\r[", "\img[", "\imgS[": the name up to "[" becomes the sequence, the rest stays text
  kNumber,        // "[n]" becomes a sequence with digits
  kSubstitution,  // "[n]" becomes a value
  kDatabase,      // "[t:d:i]" becomes a database name or cell
};

// How a format code's number becomes its digits: value = clamp(n + offset, low, high), then `digits`
// digits (one digit is value + oneDigitBias), then the trailer 0x01 when set.
struct NumberLayout {
  int8_t digits = 0;
  bool trailer = false;
  int32_t offset = 0;
  int32_t low = 0, high = 0;
  int32_t oneDigitBias = 14;
};

struct ControlCodeSpec {
  int32_t kind = 0;
  uint8_t nameLength = 0;  // bytes from the backslash (or "<") through the name's "[" when it has one
  CodeForm form = CodeForm::kArgumentFree;
  uint8_t code = 0;  // sequence code of format codes
  NumberLayout number;
};

// The row of a token kind other than 1, 2 and 100; null for any other kind.
const ControlCodeSpec* FindControlCodeSpec(int32_t kind);
