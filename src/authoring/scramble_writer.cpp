/*
 * Builds a data file in memory from a header and a plain body, with the byte positions taken from
 * the layout of the file kind. WriteDataFile fills in the header first, then either scrambles the
 * body through ScrambleForWrite or leaves it plain and stores its checksum directly.
 */
#include "authoring/scramble_writer.h"

#include "files/scramble.h"

namespace test {

void ScrambleForWrite(std::vector<uint8_t>& file, int start, const uint8_t seeds[3], int checksumOffset) {
  uint8_t checksum = 0;
  ScrambleData(file.data(), start, int(file.size()), 3, seeds, SCRAMBLE_WRITE, &checksum, "");
  // A negative offset means the layout has no checksum; the range is scrambled all the same.
  if (checksumOffset >= 0 && size_t(checksumOffset) < file.size()) file[size_t(checksumOffset)] = checksum;
}

std::vector<uint8_t> WriteDataFile(DataFileKind kind, const std::vector<uint8_t>& body,
                                   const DataFileOptions& options) {
  const DataFileLayout& layout = GetDataFileLayout(kind);
  std::vector<uint8_t> file(size_t(layout.headerSize), 0);
  file.insert(file.end(), body.begin(), body.end());
  for (int i = 0; i < 3; ++i) file[size_t(layout.seedOffsets[i])] = options.seeds[i];
  if (!options.scramble && layout.signature) {
    for (int i = 0; i < 5; ++i) file[size_t(layout.signatureOffsets[i])] = uint8_t(layout.signature[i]);
  }
  file[size_t(layout.utf8Offset)] = options.utf8 ? 'U' : 0;
  if (options.scramble) {
    ScrambleForWrite(file, layout.headerSize, options.seeds, layout.checksumOffset);
  } else if (layout.checksumOffset >= 0) {
    // Summing starts after the header, so the header bytes set above do not count.
    file[size_t(layout.checksumOffset)] = ByteChecksum(file.data(), layout.headerSize, int(file.size()));
  }
  return file;
}

}  // namespace test
