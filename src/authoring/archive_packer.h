#pragma once
// The archive packer core shared by tools/zere-pack and the tests: folder trees with per-file coding,
// keys, code pages, Huffman extent, cipher on or off, raw or packed table and the program tag. Files are
// packed one at a time and their stored bytes go out as they are made, so that packing holds one file and
// one coding of it (about twice the file) and the table in memory when the files are loaded on demand and
// the output is a file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
  // When set, gives the file's bytes (instead of `data`) at the moment the file is packed; 0 fails the pack.
  std::function<int(std::string& data)> load;
  // The file's own name (UTF-8, "/" between folders) for messages; empty: `path`.
  std::string name;
};

struct ArchivePackOptions {
  std::optional<std::string> keyString;  // none: the default key string
  uint32_t codePage = 932;
  uint8_t huffmanKb = 255;
  bool noKey = false;
  bool rawTable = false;
  uint16_t programTag = 0;  // 0, 300 or 314
  // A coding that does not make a file's stored bytes smaller is left out for that file (incompressible
  // data is stored as it is); off, every file gets exactly the coding asked for.
  bool onlyWhenSmaller = false;
};

// Where a packed archive goes: its bytes in order, then its header over the first 64 of them.
class ArchiveSink {
 public:
  virtual ~ArchiveSink() = default;
  virtual int Append(const void* bytes, size_t size) = 0;  // 1 success, 0 failure
  virtual int WriteHeader(const uint8_t* header) = 0;      // 1 success, 0 failure
};

// The 64 bytes an archive begins with until it is whole, when its header takes their place: they mark the
// temporary a killed pack left, which the next pack removes (and no other file named like one).
std::string_view UnfinishedArchiveHeader();

// Packs into `sink`: 1 on success, 0 when a file's load or the sink fails, or when two entries of one
// folder would have one name in the archive (names compare without regard to the case of ASCII letters,
// after conversion into the code page); `error`, when given, then says why.
int PackArchiveTo(const std::vector<ArchivePackFile>& files, const ArchivePackOptions& options,
                  ArchiveSink& sink, std::string* error = nullptr);

// Packs into the file that `path` leads to (through links), written beside it under a locked temporary name
// (its mode kept) and renamed over it once whole: 1, or 0 with the reason in `error`, leaving the file that
// was there. A target that is there and not a regular file is refused. Temporaries left beside the target by
// killed packs are removed first; RemoveArchiveTemporaryNow (archive_target.h) removes the pack's own.
int PackArchiveToFile(const std::vector<ArchivePackFile>& files, const ArchivePackOptions& options,
                      const std::string& path, std::string* error = nullptr);

// The whole archive in memory (empty when a file's load fails).
std::vector<uint8_t> PackArchive(const std::vector<ArchivePackFile>& files,
                                 const ArchivePackOptions& options);

}  // namespace test
