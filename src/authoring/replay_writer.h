#pragma once
// Writes an input record in its save-stream form: a present byte, the entry count, then each entry's kind
// byte and its value (an int32 for kinds 250 and above, else one byte).

#include <cstdint>
#include <vector>

#include "authoring/byte_writer.h"

namespace test {

struct ReplayEntry {
  uint8_t kind;
  int32_t value;
};

void WriteReplayRecord(ByteWriter& out, const std::vector<ReplayEntry>& entries);

}  // namespace test
