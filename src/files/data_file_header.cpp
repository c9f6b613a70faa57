/*
 * Prepares and verifies data files of several kinds from one table of header layouts.
 * PrepareDataFile comes first: it leaves the body in plain form and the position at its start.
 * Once the loader has parsed the body, a verify function compares the byte sum of the parsed part
 * with a byte stored in the header. The stream carries the buffer, size and position between these
 * steps.
 */
#include "files/data_file_header.h"

#include "files/damaged_file.h"
#include "files/file_data_stream.h"
#include "files/scramble.h"

namespace {

// Indexed by DataFileKind, so the rows must keep the enum's order. Each offset in use lies below
// its row's headerSize, so one size check covers all header reads.
constexpr DataFileLayout kLayouts[] = {
    {10, "TARVM", {1, 4, 5, 7, 8}, {0, 8, 6}, -1, 9, false},      // basic data
    {20, "TARVM", {10, 11, 12, 13, 14}, {0, 3, 9}, 2, 16, true},  // map
    {10, "TARVC", {1, 4, 5, 7, 8}, {0, 3, 9}, 2, 6, true},        // common events
    {10, "TARVM", {1, 4, 5, 7, 8}, {0, 3, 9}, 2, 6, true},        // database
    {10, "TARVM", {1, 4, 5, 7, 8}, {0, 3, 9}, 2, 6, true},        // tileset
    {20, nullptr, {0, 0, 0, 0, 0}, {0, 3, 9}, 2, 6, true},        // save
};

void ReadSeeds(const FileDataStream& stream, const DataFileLayout& layout, uint8_t seeds[3]) {
  for (int i = 0; i < 3; ++i) seeds[i] = stream.buffer[size_t(layout.seedOffsets[i])];
}

// Whether the kind is verified and the file has a non-zero seed (a file of zero seeds never is).
bool IsVerified(const FileDataStream& stream, const DataFileLayout& layout) {
  // The size test must precede ReadSeeds, which indexes the buffer unchecked.
  if (!layout.verifyChecksum || layout.checksumOffset < 0 || stream.size < layout.headerSize) return false;
  uint8_t seeds[3];
  ReadSeeds(stream, layout, seeds);
  return seeds[0] != 0 || seeds[1] != 0 || seeds[2] != 0;
}

}  // namespace

const DataFileLayout& GetDataFileLayout(DataFileKind kind) {
  int index = int(kind);
  // A kind out of range gets the save layout, the last row.
  if (index < 0 || index > int(DATA_FILE_SAVE)) index = int(DATA_FILE_SAVE);
  return kLayouts[index];
}

bool HasPlainSignature(const uint8_t* file, int size, const DataFileLayout& layout) {
  if (!layout.signature || size < layout.headerSize) return false;
  for (int i = 0; i < 5; ++i) {
    if (file[layout.signatureOffsets[i]] != uint8_t(layout.signature[i])) return false;
  }
  return true;
}

bool PrepareDataFile(FileDataStream& stream, DataFileKind kind) {
  const DataFileLayout& layout = GetDataFileLayout(kind);
  if (stream.size < layout.headerSize || int(stream.buffer.size()) < stream.size) return false;
  // Save files have no signature, so they always take this branch.
  if (!HasPlainSignature(stream.buffer.data(), stream.size, layout)) {
    uint8_t seeds[3];
    ReadSeeds(stream, layout, seeds);
    ScrambleData(stream.buffer.data(), layout.headerSize, stream.size, 3, seeds, SCRAMBLE_ONLY, nullptr, "");
  }
  stream.utf8 = stream.buffer[size_t(layout.utf8Offset)] == 'U';
  stream.position = layout.headerSize;
  return true;
}

void VerifyDataFileChecksum(FileDataStream& stream, DataFileKind kind, const std::string& path) {
  const DataFileLayout& layout = GetDataFileLayout(kind);
  if (!IsVerified(stream, layout)) return;
  // Keeps the end within the body: with a 10-byte header and size 50, position 4 gives 10 (an
  // empty range) and 60 gives 50.
  int end = stream.position < layout.headerSize ? layout.headerSize
            : stream.position > stream.size     ? stream.size
                                                : stream.position;
  VerifyDataFileSum(stream, kind, path, ByteChecksum(stream.buffer.data(), layout.headerSize, end));
}

void VerifyDataFileSum(const FileDataStream& stream, DataFileKind kind, const std::string& path,
                       uint8_t bodySum) {
  const DataFileLayout& layout = GetDataFileLayout(kind);
  // IsVerified is asked again because loaders may call this directly with their own sum.
  if (IsVerified(stream, layout) && bodySum != stream.buffer[size_t(layout.checksumOffset)]) {
    HandleDamagedFile(path);
  }
}
