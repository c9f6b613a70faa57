#pragma once
// Layout of the archive key file and of the key store "ZereFile.data". The runtime reads them; the game
// maker's tool (and the test writer) makes them with the same numbers.

#include <cstddef>

// Archive key file.
constexpr size_t KEY_FILE_EXTENSION_OFFSET = 2;  // index into the list of archive extensions (0-7)
constexpr size_t KEY_FILE_SEED_OFFSET = 4;
constexpr size_t KEY_FILE_LENGTH_OFFSET = 19;  // key length L, 0-127
constexpr size_t KEY_FILE_SCRAMBLE_START = 20;
constexpr size_t KEY_FILE_KEY_OFFSET = 30;        // the key's characters: here, then every stride bytes
constexpr size_t KEY_FILE_STRIDE_CONSTANT = 360;  // stride = this / L
constexpr size_t KEY_FILE_SENTINEL_OFFSET = 400;
constexpr unsigned char KEY_FILE_SENTINEL = 0x5A;
constexpr size_t KEY_FILE_MAX_LENGTH = 127;

// Key store "ZereFile.data".
constexpr size_t KEY_STORE_SEED_OFFSET = 4;
constexpr size_t KEY_STORE_LENGTH_OFFSET = 9;  // key length L, 0-23
constexpr size_t KEY_STORE_SCRAMBLE_START = 10;
constexpr size_t KEY_STORE_KEY_OFFSET = 20;
constexpr size_t KEY_STORE_STRIDE_CONSTANT = 230;
constexpr size_t KEY_STORE_SENTINEL_OFFSET = 260;
constexpr unsigned char KEY_STORE_SENTINEL = 0xA5;
constexpr size_t KEY_STORE_MAX_LENGTH = 23;

// Where the archive key file and key store are looked for, and the archive extensions in index order.
constexpr const char* KEY_FILE_BASE_NAMES[] = {"Zere", "List", "Data2", "ZereFile", "BasicData2"};
constexpr const char* ARCHIVE_EXTENSIONS[] = {".tarv",   ".data",    ".pak", ".bin",
                                              ".assets", ".content", ".res", ".resource"};
constexpr int ARCHIVE_EXTENSION_COUNT = 8;
constexpr const char* KEY_STORE_NAME = "ZereFile.data";

// One layout: both files share the scheme and differ in their numbers.
struct KeyFileLayout {
  size_t seedOffset, lengthOffset, scrambleStart, keyOffset, strideConstant, sentinelOffset;
  unsigned char sentinel;
  size_t maxLength;
};
constexpr KeyFileLayout ARCHIVE_KEY_FILE_LAYOUT = {
    KEY_FILE_SEED_OFFSET,     KEY_FILE_LENGTH_OFFSET,   KEY_FILE_SCRAMBLE_START, KEY_FILE_KEY_OFFSET,
    KEY_FILE_STRIDE_CONSTANT, KEY_FILE_SENTINEL_OFFSET, KEY_FILE_SENTINEL,       KEY_FILE_MAX_LENGTH};
constexpr KeyFileLayout KEY_STORE_LAYOUT = {
    KEY_STORE_SEED_OFFSET,     KEY_STORE_LENGTH_OFFSET,   KEY_STORE_SCRAMBLE_START, KEY_STORE_KEY_OFFSET,
    KEY_STORE_STRIDE_CONSTANT, KEY_STORE_SENTINEL_OFFSET, KEY_STORE_SENTINEL,       KEY_STORE_MAX_LENGTH};

// XORs bytes [scrambleStart, min(sentinelOffset, size)) with the generator seeded by the seed byte; the same
// call scrambles and unscrambles.
void ScrambleKeyFile(unsigned char* bytes, size_t size, const KeyFileLayout& layout);
