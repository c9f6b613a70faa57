/*
 * Wraps a plain save body in a scrambled 20-byte-header file and takes it out again; SaveBody and
 * SaveSectionsOffset share one body layout.
 */
#include "authoring/save_file_writer.h"

#include "authoring/byte_writer.h"
#include "files/scramble.h"

namespace test {

namespace {

constexpr size_t kHeaderBytes = 20;

}  // namespace

std::vector<uint8_t> FrameSaveFile(const std::vector<uint8_t>& plainBody, const SaveFrame& frame) {
  std::vector<uint8_t> file(kHeaderBytes, 0xA5);
  file.insert(file.end(), plainBody.begin(), plainBody.end());
  // Taken over the plain body, so it must come before the scrambling.
  uint8_t checksum = ByteChecksum(file.data(), int(kHeaderBytes), int(file.size()));
  ScrambleData(file.data(), int(kHeaderBytes), int(file.size()), 3, frame.seeds, SCRAMBLE_ONLY, nullptr, "");
  file[0] = frame.seeds[0];
  file[3] = frame.seeds[1];
  file[9] = frame.seeds[2];
  // A delta other than 0 stores a checksum that does not match the body.
  file[2] = uint8_t(checksum + frame.checksumDelta);
  file[6] = frame.utf8Flag;
  file[8] = 0;
  return file;
}

std::vector<uint8_t> PlainSaveBody(const std::vector<uint8_t>& file) {
  if (file.size() < kHeaderBytes) return {};
  std::vector<uint8_t> copy = file;
  const uint8_t seeds[3] = {file[0], file[3], file[9]};
  // Running the same scramble with the same seeds undoes it.
  ScrambleData(copy.data(), int(kHeaderBytes), int(copy.size()), 3, seeds, SCRAMBLE_ONLY, nullptr, "");
  return std::vector<uint8_t>(copy.begin() + kHeaderBytes, copy.end());
}

std::vector<uint8_t> SaveBody(const std::string& title, int16_t version, const std::vector<uint8_t>& sections,
                              bool closed) {
  ByteWriter w;
  w.U8(0x19).String16(title).I16(version).Bytes(sections);
  if (!closed) w.U8(0).U8(0x19);
  return w.Take();
}

// Mirrors the fields SaveBody writes before the sections: a three-byte title gives 1 + 2 + 3 + 1 +
// 2 = 9.
size_t SaveSectionsOffset(const std::string& title) { return 1 + 2 + title.size() + 1 + 2; }

}  // namespace test
