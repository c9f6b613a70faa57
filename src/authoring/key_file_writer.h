#pragma once
// Writers of the archive key file, the key store and bare archive headers (enough for the archive probe).

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct KeyFileSpec {
  std::string key;           // the key string
  int extensionIndex = 0;    // archive key file only: index into the extension list
  uint8_t seed = 0x37;       // scrambling seed
  bool goodSentinel = true;  // false writes a wrong sentinel byte
  int lengthByte = -1;       // the stored length; -1 stores the key's length
  size_t size = 0;           // file size; 0: up to the sentinel and 16 bytes more
};

std::vector<uint8_t> MakeArchiveKeyFile(const KeyFileSpec& spec);
std::vector<uint8_t> MakeKeyStore(const KeyFileSpec& spec);

// The 64-byte header of a packed archive with this version and program tag (nothing after it).
std::vector<uint8_t> MakeArchiveHeaderFile(uint16_t version, uint32_t programTag);

}  // namespace test
