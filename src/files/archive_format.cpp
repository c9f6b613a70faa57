/*
 * Converts header and table records between structs and little-endian bytes at fixed offsets, and
 * holds the size, key and name rules that go with them. The functions share no state; what one
 * needs from another is passed in by the caller. A file record goes through GetArchiveStoredLayout
 * to learn how many bytes are stored, and XorArchiveData deciphers them with a key from
 * DeriveArchiveKey. A lookup builds one ArchiveSearchName and compares it with name records. Each
 * reader and its writer must keep the same offsets.
 */
#include "files/archive_format.h"

#include <cstring>
#include <string>

#include "files/codepage_lead_bytes.h"
#include "files/crc32.h"

namespace {

// Builds the value from the last byte down, so it is little-endian on any host: bytes 44 58 give
// 0x5844. `bytes` may be at most 8.
uint64_t Get(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void Put(uint8_t* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

ArchiveHeader ReadArchiveHeader(const uint8_t* b) {
  ArchiveHeader h;
  h.magic = uint16_t(Get(b, 2));
  h.version = uint16_t(Get(b + 2, 2));
  h.tableSize = uint32_t(Get(b + 4, 4));
  h.dataStart = Get(b + 8, 8);
  h.tableStart = Get(b + 16, 8);
  h.fileTableOffset = Get(b + 24, 8);
  h.directoryTableOffset = Get(b + 32, 8);
  h.codePage = uint32_t(Get(b + 40, 4));
  h.flags = uint32_t(Get(b + 44, 4));
  h.huffmanKb = b[48];
  return h;
}

void WriteArchiveHeader(const ArchiveHeader& h, uint8_t* b) {
  // Bytes 49 to 63 belong to no field; clearing the block first keeps them zero.
  std::memset(b, 0, ARCHIVE_HEADER_SIZE);
  Put(b, h.magic, 2);
  Put(b + 2, h.version, 2);
  Put(b + 4, h.tableSize, 4);
  Put(b + 8, h.dataStart, 8);
  Put(b + 16, h.tableStart, 8);
  Put(b + 24, h.fileTableOffset, 8);
  Put(b + 32, h.directoryTableOffset, 8);
  Put(b + 40, h.codePage, 4);
  Put(b + 44, h.flags, 4);
  b[48] = h.huffmanKb;
}

ArchiveFileRecord ReadArchiveFileRecord(const uint8_t* b) {
  ArchiveFileRecord r;
  r.nameOffset = Get(b, 8);
  r.attributes = Get(b + 8, 8);
  r.creationTime = Get(b + 16, 8);
  r.lastAccessTime = Get(b + 24, 8);
  r.lastWriteTime = Get(b + 32, 8);
  r.dataOffset = Get(b + 40, 8);
  r.dataSize = Get(b + 48, 8);
  r.lzSize = Get(b + 56, 8);
  r.huffmanSize = Get(b + 64, 8);
  return r;
}

void WriteArchiveFileRecord(const ArchiveFileRecord& r, uint8_t* b) {
  // The array order is the order on disk and must match ReadArchiveFileRecord; nine 8-byte values
  // fill the 72 bytes.
  const uint64_t values[] = {r.nameOffset, r.attributes, r.creationTime, r.lastAccessTime, r.lastWriteTime,
                             r.dataOffset, r.dataSize,   r.lzSize,       r.huffmanSize};
  for (size_t i = 0; i < 9; ++i) Put(b + 8 * i, values[i], 8);
}

ArchiveDirectoryRecord ReadArchiveDirectoryRecord(const uint8_t* b) {
  // Filled by position, so the members of ArchiveDirectoryRecord must stay declared in this order.
  return {Get(b, 8), Get(b + 8, 8), Get(b + 16, 8), Get(b + 24, 8)};
}

void WriteArchiveDirectoryRecord(const ArchiveDirectoryRecord& r, uint8_t* b) {
  Put(b, r.selfRecordOffset, 8);
  Put(b + 8, r.parentOffset, 8);
  Put(b + 16, r.entryCount, 8);
  Put(b + 24, r.firstEntryOffset, 8);
}

bool GetArchiveStoredLayout(const ArchiveFileRecord& r, uint8_t huffmanKb, ArchiveStoredLayout& layout) {
  layout = {};
  layout.lz = r.lzSize != ARCHIVE_NOT_CODED;
  layout.huffman = r.huffmanSize != ARCHIVE_NOT_CODED;
  if (r.dataSize == 0) return true;  // nothing stored
  if (!layout.huffman) {
    layout.storedLength = layout.lz ? r.lzSize : r.dataSize;
    return true;
  }
  layout.huffmanInput = layout.lz ? r.lzSize : r.dataSize;
  layout.extent = uint64_t(huffmanKb) * 1024;
  const uint64_t i = layout.huffmanInput;
  // With huffmanKb 10 the extent is 10240: an input of 20480 bytes is still coded whole, one of
  // 30000 is partial.
  layout.partial = huffmanKb != ARCHIVE_HUFFMAN_WHOLE && i > 2 * layout.extent;
  if (!layout.partial) {
    layout.storedLength = r.huffmanSize;
    return true;
  }
  // The middle bytes are stored beside the coded ends at their full length: an input of 30000
  // leaves 9520, so a huffmanSize of 15000 gives 24520 stored bytes. The sum is tested before it
  // is formed, as it could wrap.
  const uint64_t middle = i - 2 * layout.extent;
  if (r.huffmanSize > UINT64_MAX - middle) return false;
  layout.storedLength = r.huffmanSize + middle;
  return true;
}

void DeriveArchiveKey(const void* keyString, size_t length, uint8_t key[ARCHIVE_KEY_SIZE]) {
  const auto* s = static_cast<const char*>(keyString);
  if (length == 0) length = std::strlen(s);
  // A key string under 4 bytes is followed by the default one. Its even and odd bytes are gathered on the
  // stack for every key string the reader makes, so that opening a file needs no memory.
  const std::string_view tail = length < 4 ? ARCHIVE_DEFAULT_KEY_STRING : std::string_view();
  // The even run gets the extra byte of an odd total, hence the rounding up.
  const size_t total = length + tail.size(), half = (total + 1) / 2;
  constexpr size_t kOnStack = 1024 + ARCHIVE_DEFAULT_KEY_STRING.size();
  char evenOnStack[kOnStack], oddOnStack[kOnStack];
  std::string evenOnHeap, oddOnHeap;
  char* even = evenOnStack;
  char* odd = oddOnStack;
  if (half > kOnStack) {
    evenOnHeap.resize(half), oddOnHeap.resize(half);
    even = evenOnHeap.data(), odd = oddOnHeap.data();
  }
  size_t evens = 0, odds = 0;
  // The parity comes from both counts together, so the tail carries on the alternation: "AB"
  // becomes "ABQUVMLOTP", split into "AQVLT" and "BUMOP".
  const auto put = [&](char c) {
    if ((evens + odds) % 2 == 0) {
      even[evens++] = c;
    } else {
      odd[odds++] = c;
    }
  };
  for (size_t i = 0; i < length; ++i) put(s[i]);
  for (const char c : tail) put(c);
  const uint32_t a = Crc32(even, evens);
  const uint32_t b = Crc32(odd, odds);
  // The key is the whole first checksum, low byte first, then the low three bytes of the second,
  // whose top byte is dropped.
  for (int i = 0; i < 4; ++i) key[i] = uint8_t(a >> (8 * i));
  for (int i = 0; i < 3; ++i) key[4 + i] = uint8_t(b >> (8 * i));
}

void XorArchiveData(void* buffer, size_t length, uint64_t position, const uint8_t key[ARCHIVE_KEY_SIZE]) {
  auto* p = static_cast<uint8_t*>(buffer);
  // 56 bytes hold the key exactly eight times, so the stream repeats in whole 64-bit words.
  uint8_t stream[56];
  // Taking the phase from the position lets a file be processed in pieces; position 10 starts at
  // key[3]. Applying the same call twice restores the data.
  const size_t start = size_t(position % ARCHIVE_KEY_SIZE);
  for (size_t j = 0; j < sizeof stream; ++j) stream[j] = key[(start + j) % ARCHIVE_KEY_SIZE];
  uint64_t words[7];
  std::memcpy(words, stream, sizeof words);
  size_t i = 0;
  for (; i + 56 <= length; i += 56) {
    for (int w = 0; w < 7; ++w) {
      uint64_t v;
      std::memcpy(&v, p + i + 8 * w, 8);
      v ^= words[w];
      std::memcpy(p + i + 8 * w, &v, 8);
    }
  }
  // Under 56 bytes remain, and i is a multiple of 56, so the stream starts again at its first
  // byte.
  for (size_t j = 0; i < length; ++i, ++j) p[i] ^= stream[j];
}

size_t MakeArchiveSearchName(std::string_view name, uint32_t codePage, ArchiveSearchName& out) {
  const auto* p = reinterpret_cast<const uint8_t*>(name.data());
  std::string upper;
  size_t pos = 0;
  while (pos < name.size()) {
    CodePageChar ch = CodePageCharAt(codePage, p + pos, name.size() - pos);
    if (ch.value == '/' || ch.value == '\\' || ch.value == 0) break;
    if (ch.value >= 'a' && ch.value <= 'z') {
      uint8_t unit[4];
      // The capital is written as a unit of the code page, since a letter may take more than one
      // byte there; other characters are copied byte for byte.
      size_t n = WriteCodeUnit(codePage, ch.value - 'a' + 'A', unit);
      upper.append(reinterpret_cast<const char*>(unit), n);
    } else {
      upper.append(reinterpret_cast<const char*>(p + pos), ch.length);
    }
    pos += ch.length;
  }
  uint32_t sum = 0;
  for (unsigned char c : upper) sum += c;
  // The extra unit means at least one zero byte follows the name: "ABC" takes one unit, "ABCD"
  // two. An empty name still gets one unit of zeros.
  const size_t units = upper.size() / 4 + 1;
  out.units = uint16_t(units);
  out.checksum = uint16_t(sum);
  out.padded = upper;
  out.padded.resize(units * 4, '\0');
  if (units > ARCHIVE_MAX_NAME_UNITS) out.units = 0;  // cannot be stored, matches nothing
  return pos;
}

bool ArchiveNameMatches(const uint8_t* record, size_t available, const ArchiveSearchName& name) {
  if (available < 4 || name.units == 0) return false;
  // The count and checksum rule out most other names before the bytes are compared.
  if (Get(record, 2) != name.units || Get(record + 2, 2) != name.checksum) return false;
  if (available - 4 < name.padded.size()) return false;
  return std::memcmp(record + 4, name.padded.data(), name.padded.size()) == 0;
}
