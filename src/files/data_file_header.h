#pragma once
// The header layouts shared by the editor's data files and the save files, and the steps every loader takes
// with them: descramble when the plain signature is missing, read the UTF-8 flag, verify the checksum.

#include <cstdint>
#include <string>

class FileDataStream;

enum DataFileKind {
  DATA_FILE_BASIC,          // "Zere.dat"
  DATA_FILE_MAP,            // ".mps"
  DATA_FILE_COMMON_EVENTS,  // "BasicData/CommonEvent.dat"
  DATA_FILE_DATABASE,       // database ".dat"
  DATA_FILE_TILESET,        // "BasicData/TileSetData.dat"
  DATA_FILE_SAVE,           // save file
};

struct DataFileLayout {
  int headerSize;
  const char* signature;  // the five letters a plain file holds, or nullptr when the kind has none
  int signatureOffsets[5];
  int seedOffsets[3];  // pass 1, 2, 3
  int checksumOffset;  // -1 when the kind has no checksum byte
  int utf8Offset;      // the byte that holds 'U' in a UTF-8 file
  bool verifyChecksum;
};

const DataFileLayout& GetDataFileLayout(DataFileKind kind);

// True when the file holds the layout's plain signature (false for kinds without one).
bool HasPlainSignature(const uint8_t* file, int size, const DataFileLayout& layout);

// Loader steps 2 and 3: the file must hold a whole header; descrambles the body when the signature is
// missing and sets the stream's utf8 flag. False when the file is shorter than its header.
bool PrepareDataFile(FileDataStream& stream, DataFileKind kind);

// Loader step 5: when any seed is non-zero and the kind is verified, checks the checksum of the body up to
// the stream's position; a mismatch takes the damaged-file path with `path` (which does not return).
void VerifyDataFileChecksum(FileDataStream& stream, DataFileKind kind, const std::string& path);
// The same check with the byte sum of the body (from the header's end up to the stream's position) given,
// for a loader that gave back the memory of the bytes it parsed (FileDataStream::DiscardBytes).
void VerifyDataFileSum(const FileDataStream& stream, DataFileKind kind, const std::string& path,
                       uint8_t bodySum);
