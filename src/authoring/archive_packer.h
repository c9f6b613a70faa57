#pragma once
// The archive packer core shared by tools/zere-pack and the tests: folder trees with per-file coding,
// keys, code pages, Huffman extent, cipher on or off, raw or packed table and the program tag.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test {

enum class ArchiveCoding { kPlain, kLz, kHuffman, kBoth };

struct ArchivePackFile {
  // Path inside the archive in its code page, "/" between folders. A path ending in "/" makes an empty
  // folder.
  std::string path;
  std::string data;
  ArchiveCoding coding = ArchiveCoding::kPlain;
  uint64_t creationTime = 0;  // Windows file times
  uint64_t lastWriteTime = 0;
};

struct ArchivePackOptions {
  std::optional<std::string> keyString;  // none: the default key string
  uint32_t codePage = 932;
  uint8_t huffmanKb = 255;
  bool noKey = false;
  bool rawTable = false;
  uint16_t programTag = 0;  // 0, 300 or 314
};

std::vector<uint8_t> PackArchive(const std::vector<ArchivePackFile>& files,
                                 const ArchivePackOptions& options);

}  // namespace test
