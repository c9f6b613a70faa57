#include "files/archive_file_data.h"

#include <cstring>
#include <new>
#include <vector>

#include "files/huffman_decode.h"
#include "files/lz_decode.h"

namespace {

// Huffman-decodes the input of I bytes into `input`, putting the decoded ends in place and copying the
// middle when only the ends are coded.
bool DecodeHuffmanInput(const ArchiveFileRecord& r, const ArchiveStoredLayout& layout, const uint8_t* stored,
                        size_t storedLength, uint8_t* input) {
  const uint64_t i = layout.huffmanInput;
  if (r.huffmanSize > storedLength) return false;
  if (!layout.partial) {
    return DecodeArchiveHuffman(stored, size_t(r.huffmanSize), input, i) == int64_t(i);
  }
  const uint64_t k = layout.extent;
  if (DecodeArchiveHuffman(stored, size_t(r.huffmanSize), input, 2 * k) != int64_t(2 * k)) return false;
  std::memmove(input + (i - k), input + k, size_t(k));
  std::memcpy(input + k, stored + r.huffmanSize, size_t(i - 2 * k));
  return true;
}

}  // namespace

bool DecodeArchiveFileData(const ArchiveFileRecord& r, uint8_t huffmanKb, const uint8_t* stored,
                           size_t storedLength, uint8_t* out) {
  ArchiveStoredLayout layout;
  if (!GetArchiveStoredLayout(r, huffmanKb, layout) || layout.storedLength > storedLength) return false;
  if (!layout.huffman) {
    if (!layout.lz) {
      std::memcpy(out, stored, size_t(r.dataSize));
      return true;
    }
    return DecodeArchiveLz(stored, size_t(r.lzSize), out, size_t(r.dataSize)) == int64_t(r.dataSize);
  }
  if (!layout.lz) return DecodeHuffmanInput(r, layout, stored, storedLength, out);
  try {
    std::vector<uint8_t> lz(static_cast<size_t>(r.lzSize));
    if (!DecodeHuffmanInput(r, layout, stored, storedLength, lz.data())) return false;
    return DecodeArchiveLz(lz.data(), lz.size(), out, size_t(r.dataSize)) == int64_t(r.dataSize);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
