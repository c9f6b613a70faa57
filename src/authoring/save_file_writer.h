#pragma once
// Save files by hand: a plain body (from offset 20: the frame byte, the title, the version, the sections,
// the replay flag and the closing byte) framed with the 20-byte header, its checksum and the scrambling,
// and the plain body taken back out of a file, for fixtures that change or damage one part of a save.

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct SaveFrame {
  uint8_t seeds[3] = {0x3C, 0x91, 0x07};  // all 0: the body is stored plain and its checksum is not tested
  uint8_t utf8Flag = 0x55;
  int checksumDelta = 0;  // added to the stored checksum (a damaged file)
};

// The header (seeds at 0, 3 and 9, checksum at 2, 0 at 8, the UTF-8 flag at 6, filler 0xA5) and the
// scrambled body.
std::vector<uint8_t> FrameSaveFile(const std::vector<uint8_t>& plainBody, const SaveFrame& frame = {});
// The descrambled body (offset 20 on) of a save file.
std::vector<uint8_t> PlainSaveBody(const std::vector<uint8_t>& file);

// A plain body: 0x19, the title (text16), the version (short), `sections` as they are, then the replay
// flag 0 and the closing 0x19 unless `sections` already ends the body (`closed`).
std::vector<uint8_t> SaveBody(const std::string& title, int16_t version, const std::vector<uint8_t>& sections,
                              bool closed = false);
// Offset in a plain body of the first section (after the frame byte, the title and the version).
size_t SaveSectionsOffset(const std::string& title);

}  // namespace test
