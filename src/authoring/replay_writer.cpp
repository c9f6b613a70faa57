/*
 * Appends input entries to the caller's ByteWriter; for kinds below 250 only the value's low byte
 * is kept.
 */
#include "authoring/replay_writer.h"

namespace test {

void WriteReplayRecord(ByteWriter& out, const std::vector<ReplayEntry>& entries) {
  out.U8(1).I32(static_cast<int32_t>(entries.size()));
  for (const ReplayEntry& e : entries) {
    out.U8(e.kind);
    if (e.kind >= 250)
      out.I32(e.value);
    else
      out.U8(static_cast<uint8_t>(e.value));
  }
}

}  // namespace test
