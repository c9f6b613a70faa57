// Packed archives from memory: opens the image (deciphered on opening, then kept enciphered), lists every
// folder and reads every file found, a coded one also as extraction decodes it in small pieces, which must
// give the same bytes or fail where the whole decoding failed.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/archive_file_decoder.h"
#include "files/archive_listing.h"
#include "files/archive_reader.h"
#include "files/archive_stream.h"
#include "fuzz_quiet.h"

namespace {

constexpr int kMaxDepth = 6;
constexpr int kMaxEntries = 200;

// Decodes the coded file open in `stream` in pieces, comparing it with what the whole decoding gave.
void CompareDecodedInPieces(const PackedArchiveStream& stream, const std::vector<uint8_t>& whole,
                            bool wholeRead) {
  ArchiveDecodeSpace space;
  ArchiveFileDecoder decoder(stream, space, 7);
  uint8_t piece[4096];
  bool same = true;
  for (uint64_t at = 0; same && at < stream.record.dataSize;) {
    const size_t n = size_t(std::min<uint64_t>(sizeof piece, stream.record.dataSize - at));
    same = decoder.Read(piece, n) && (!wholeRead || std::memcmp(piece, whole.data() + at, n) == 0);
    at += n;
  }
  if (same != wholeRead) __builtin_trap();
}

void ReadWhole(PackedArchive& archive, const std::string& path) {
  PackedArchiveStream stream;
  if (OpenArchiveStream(stream, archive, path, false) != 0) return;
  uint8_t buffer[4096];
  std::vector<uint8_t> whole;
  int64_t got = 0;
  while ((got = ReadArchiveStream(stream, buffer, sizeof buffer)) > 0)
    whole.insert(whole.end(), buffer, buffer + got);
  if (stream.packed && stream.record.dataSize > 0) CompareDecodedInPieces(stream, whole, got == 0);
  SeekArchiveStream(stream, -3, 2);
  ReadArchiveStream(stream, buffer, 10);
  CloseArchiveStream(stream);
}

void Walk(PackedArchive& archive, const std::string& folder, int depth, int& entries) {
  FindData data;
  auto handle = FindFirstInArchive(archive, folder + "*", data);
  for (bool more = handle != nullptr; more && entries < kMaxEntries; ++entries) {
    if (data.name != "." && data.name != "..") {
      const std::string path = folder + data.name;
      if (!data.folder) {
        ReadWhole(archive, path);
      } else if (depth < kMaxDepth) {
        Walk(archive, path + "/", depth + 1, entries);
      }
    }
    more = FindNextInArchive(*handle, data) == 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunQuietly([&] {
    for (const bool keepEnciphered : {false, true}) {
      std::vector<uint8_t> image(data, data + size);
      PackedArchive archive;
      if (OpenArchiveFromMemory(archive, image.data(), image.size(), false, keepEnciphered, nullptr,
                                nullptr) == 0) {
        int entries = 0;
        Walk(archive, "", 0, entries);
      }
      DisposeArchive(archive);
    }
  });
  return 0;
}
