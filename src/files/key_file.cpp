/*
 * Finds a key file or key store below the game folder, undoes its scrambling in memory and gathers
 * the key's characters, which lie spread out at even steps. Both readers load and descramble
 * first, then check the length and the sentinel, and only then collect, because collecting relies
 * on a checked length and on a buffer that reaches past the sentinel. A file that fails a check
 * gives an empty key.
 */
#include "files/key_file.h"

#include <vector>

#include "files/game_file.h"
#include "files/key_file_format.h"
#include "files/path_case.h"
#include "files/probe_archive.h"
#include "files/scramble.h"

namespace {

// The key string of a descrambled file; `length` already checked against the layout.
std::string KeyCharacters(const std::vector<uint8_t>& bytes, const KeyFileLayout& layout, size_t length) {
  std::string key;
  if (length == 0) return key;
  // Rounding the stride down keeps the last character before the sentinel: length 127 in the
  // archive key file gives 360 / 127 = 2, so the last one is at 30 + 126 * 2 = 282, below 400.
  size_t stride = layout.strideConstant / length;
  for (size_t i = 0; i < length; ++i) {
    size_t at = layout.keyOffset + i * stride;
    if (at >= layout.sentinelOffset) return {};
    key += char(bytes[at]);
  }
  return key;
}

// Reads and descrambles a key file, `relative` below the game folder; false when it is missing, leads out of
// the game folder or is shorter than its sentinel.
bool LoadKeyFile(const DataFolders& folders, const std::string& relative, const KeyFileLayout& layout,
                 std::vector<uint8_t>& bytes) {
  if (!ReadWholeContainedFile(folders.gameFolder, relative, bytes) || bytes.size() <= layout.sentinelOffset)
    return false;
  ScrambleKeyFile(bytes.data(), bytes.size(), layout);
  return true;
}

bool SentinelHolds(const std::vector<uint8_t>& bytes, const KeyFileLayout& layout) {
  return bytes[layout.sentinelOffset] == layout.sentinel;
}

// The key file in `baseFolder` (below the game folder), as a name below the game folder, or empty.
std::string FindKeyFile(const DataFolders& folders, const std::string& baseFolder) {
  // Each extension of one name is tried before the next name. A file that starts with the archive
  // magic is passed over, so an archive may share these names.
  for (const char* name : KEY_FILE_BASE_NAMES) {
    for (const char* extension : ARCHIVE_EXTENSIONS) {
      std::string candidate = baseFolder + name + extension;
      if (ProbeContainedArchive(folders.gameFolder, candidate) == PROBE_NOT_ARCHIVE) return candidate;
    }
  }
  return {};
}

}  // namespace

void ScrambleKeyFile(unsigned char* bytes, size_t size, const KeyFileLayout& layout) {
  // The seed byte lies before scrambleStart in both layouts and stays unchanged, so a second call
  // gets the same sequence. It is read before `size` is looked at: `size` must exceed seedOffset.
  ScrambleRandom random(bytes[layout.seedOffset]);
  size_t end = size < layout.sentinelOffset ? size : layout.sentinelOffset;
  for (size_t i = layout.scrambleStart; i < end; ++i) bytes[i] ^= uint8_t(random.Next() >> 12);
}

std::string ReadArchiveKeyFile(const DataFolders& folders, int mode, std::string& extension) {
  if (mode != -1 && mode != 0) return {};
  std::string path = FindKeyFile(folders, mode == -1 ? std::string() : folders.DataFolderBelowGame());
  std::vector<uint8_t> bytes;
  if (path.empty() || !LoadKeyFile(folders, path, ARCHIVE_KEY_FILE_LAYOUT, bytes)) return {};
  size_t length = bytes[KEY_FILE_LENGTH_OFFSET];
  // This hands over before the sentinel check and leaves `extension` untouched. With mode -1 a
  // length of 0 goes on instead, so `extension` can be set although the returned key is empty.
  if (mode == 0 && length == 0) return AccessKeyStore(folders, 0);
  size_t extensionIndex = bytes[KEY_FILE_EXTENSION_OFFSET];
  if (length > KEY_FILE_MAX_LENGTH || extensionIndex >= size_t(ARCHIVE_EXTENSION_COUNT)) return {};
  if (!SentinelHolds(bytes, ARCHIVE_KEY_FILE_LAYOUT)) return {};
  extension = ARCHIVE_EXTENSIONS[extensionIndex];
  return KeyCharacters(bytes, ARCHIVE_KEY_FILE_LAYOUT, length);
}

std::string AccessKeyStore(const DataFolders& folders, int mode) {
  if (mode != 0) return {};
  std::vector<uint8_t> bytes;
  if (!LoadKeyFile(folders, folders.DataFolderBelowGame() + KEY_STORE_NAME, KEY_STORE_LAYOUT, bytes))
    return {};
  size_t length = bytes[KEY_STORE_LENGTH_OFFSET];
  if (length > KEY_STORE_MAX_LENGTH || !SentinelHolds(bytes, KEY_STORE_LAYOUT)) return {};
  return KeyCharacters(bytes, KEY_STORE_LAYOUT, length);
}

std::string BuiltInArchiveKey(int kind) {
  std::string key;
  if (kind == ARCHIVE_KIND_UNTAGGED) {
    for (int i = 0; i < 30; ++i) key += char('A' + (i * 7 + 3) % 26);
  } else if (kind == ARCHIVE_KIND_300) {
    for (int i = 0; i < 40; ++i) key += char(i % 3 == 0 ? '0' + (i * 5 + 1) % 10 : 'a' + (i * 11 + 5) % 26);
  } else if (kind == ARCHIVE_KIND_314) {
    // The fixed seed repeats the same characters on each call, as long as ScrambleRandom keeps its
    // sequence.
    ScrambleRandom random(0x5EED);
    for (int i = 0; i < 45; ++i) key += char(0x21 + random.Next() % 94);
  }
  return key;
}

std::string ReadArchiveKeyFile(int mode, std::string& extension) {
  return ReadArchiveKeyFile(CurrentDataFolders(), mode, extension);
}

std::string AccessKeyStore(int mode) { return AccessKeyStore(CurrentDataFolders(), mode); }
