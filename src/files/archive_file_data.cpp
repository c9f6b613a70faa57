/*
 * Turns a file's stored bytes into its data by Huffman decoding, LZ decoding, both in that order,
 * or a plain copy, as the record's layout says. Each decoder runs first without an output buffer
 * to compare sizes, then again to decode. After a failure `out` may hold partial data.
 */
#include "files/archive_file_data.h"

#include <cstring>

#include "files/huffman_decode.h"
#include "files/lz_decode.h"

namespace {

// Huffman-decodes the input of I bytes into `input`, putting the decoded ends in place and copying the
// middle when only the ends are coded.
bool DecodeHuffmanInput(const ArchiveFileRecord& r, const ArchiveStoredLayout& layout, const uint8_t* stored,
                        ArchiveBytes& input) {
  const uint64_t i = layout.huffmanInput;
  const uint64_t coded = layout.partial ? 2 * layout.extent : i;
  const size_t streamSize = size_t(r.huffmanSize);
  if (DecodeArchiveHuffman(stored, streamSize, nullptr, 0) != int64_t(coded)) return false;
  SizeArchiveBytes(input, size_t(i));
  if (DecodeArchiveHuffman(stored, streamSize, input.data(), coded) != int64_t(coded)) return false;
  if (!layout.partial) return true;
  const uint64_t k = layout.extent;
  // The decoded tail must move before the middle overwrites it. With i = 100 and k = 10, bytes
  // 10-19 go to 90-99, then 80 stored bytes fill 10-89.
  std::memmove(input.data() + (i - k), input.data() + k, size_t(k));
  std::memcpy(input.data() + k, stored + r.huffmanSize, size_t(i - 2 * k));
  return true;
}

bool DecodeLzInto(const uint8_t* stream, size_t size, uint64_t dataSize, ArchiveBytes& out) {
  if (DecodeArchiveLz(stream, size, nullptr, 0) != int64_t(dataSize)) return false;
  SizeArchiveBytes(out, size_t(dataSize));
  return DecodeArchiveLz(stream, size, out.data(), out.size()) == int64_t(dataSize);
}

}  // namespace

bool DecodeArchiveFileData(const ArchiveFileRecord& r, uint8_t huffmanKb, const uint8_t* stored,
                           size_t storedLength, ArchiveBytes& out) {
  ArchiveStoredLayout layout;
  if (!GetArchiveStoredLayout(r, huffmanKb, layout) || layout.storedLength > storedLength) return false;
  if (!layout.huffman) {
    if (layout.lz) return DecodeLzInto(stored, size_t(r.lzSize), r.dataSize, out);
    out.assign(stored, stored + r.dataSize);
    return true;
  }
  if (!layout.lz) return DecodeHuffmanInput(r, layout, stored, out);
  // Holds the LZ stream between the two stages, so it must stay borrowed until DecodeLzInto
  // returns.
  ArchiveScratchBytes scratch(ArchiveScratch::kLzStream);
  ArchiveBytes& lz = scratch.bytes();
  return DecodeHuffmanInput(r, layout, stored, lz) && DecodeLzInto(lz.data(), lz.size(), r.dataSize, out);
}
