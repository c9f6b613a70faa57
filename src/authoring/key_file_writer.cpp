/*
 * Builds key files and bare archive headers in memory. MakeKeyFile lays down filler, writes the
 * fields over it and scrambles the result; the layout passed in tells the two kinds of key file
 * apart, and the archive kind gets its extension index afterwards.
 */
#include "authoring/key_file_writer.h"

#include <algorithm>

#include "files/archive_format.h"
#include "files/key_file_format.h"

namespace test {
namespace {

std::vector<uint8_t> MakeKeyFile(const KeyFileSpec& spec, const KeyFileLayout& layout) {
  size_t size = spec.size ? spec.size : layout.sentinelOffset + 17;
  // The buffer reaches the sentinel even when a shorter size is asked for, so the sentinel can be
  // written; the cut to spec.size comes after scrambling.
  std::vector<uint8_t> bytes(std::max(size, layout.sentinelOffset + 1), 0);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31 + 7);  // filler the reader ignores
  bytes[0] = bytes[1] = 0;                                                   // never "DX"
  bytes[layout.seedOffset] = spec.seed;
  bytes[layout.lengthOffset] = uint8_t(spec.lengthByte >= 0 ? spec.lengthByte : int(spec.key.size()));
  if (!spec.key.empty()) {
    size_t stride = layout.strideConstant / spec.key.size();
    for (size_t i = 0; i < spec.key.size(); ++i) bytes[layout.keyOffset + i * stride] = uint8_t(spec.key[i]);
  }
  bytes[layout.sentinelOffset] = spec.goodSentinel ? layout.sentinel : uint8_t(layout.sentinel ^ 0xFF);
  ScrambleKeyFile(bytes.data(), bytes.size(), layout);
  if (spec.size) bytes.resize(spec.size);
  return bytes;
}

}  // namespace

std::vector<uint8_t> MakeArchiveKeyFile(const KeyFileSpec& spec) {
  std::vector<uint8_t> bytes = MakeKeyFile(spec, ARCHIVE_KEY_FILE_LAYOUT);
  // Set after scrambling, so the index is stored as it is; a file too short to hold it goes
  // without.
  if (bytes.size() > KEY_FILE_EXTENSION_OFFSET)
    bytes[KEY_FILE_EXTENSION_OFFSET] = uint8_t(spec.extensionIndex);
  return bytes;
}

std::vector<uint8_t> MakeKeyStore(const KeyFileSpec& spec) { return MakeKeyFile(spec, KEY_STORE_LAYOUT); }

std::vector<uint8_t> MakeArchiveHeaderFile(uint16_t version, uint32_t programTag) {
  ArchiveHeader header;
  header.magic = ARCHIVE_MAGIC;
  header.version = version;
  // The tag takes the upper 16 bits of the flags: 0x1234 gives 0x12340000.
  header.flags = programTag << 16;
  std::vector<uint8_t> bytes(ARCHIVE_HEADER_SIZE, 0);
  WriteArchiveHeader(header, bytes.data());
  return bytes;
}

}  // namespace test
