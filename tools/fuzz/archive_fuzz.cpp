// Packed archives from memory: opens the image (deciphered on opening, then kept enciphered), lists every
// folder and reads every file found.

#include <cstdint>
#include <string>
#include <vector>

#include "files/archive_listing.h"
#include "files/archive_reader.h"
#include "files/archive_stream.h"
#include "fuzz_quiet.h"

namespace {

constexpr int kMaxDepth = 6;
constexpr int kMaxEntries = 200;

void ReadWhole(PackedArchive& archive, const std::string& path) {
  PackedArchiveStream stream;
  if (OpenArchiveStream(stream, archive, path, false) != 0) return;
  uint8_t buffer[4096];
  while (ReadArchiveStream(stream, buffer, sizeof buffer) > 0) {
  }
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
