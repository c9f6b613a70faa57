/*
 * Makes a font of another family by patching the installed file's bytes: the file is looked up,
 * its table directory is walked to the "name" table, and the family name is overwritten there in
 * both its single-byte and its UTF-16 form.
 */
#include "support/font_test_files.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include "platform/font/face_lookup.h"

namespace fonttest {
namespace {

// Big-endian, as font files store numbers. at() throws std::out_of_range past the end, so a
// missing or very short file ends RenamedIpaGothic with an exception.
uint32_t ReadBig(const std::string& bytes, size_t pos, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | uint8_t(bytes.at(pos + i));
  return value;
}

// `from` and `to` must be equally long, since `end` and the offsets stored in the file are not
// adjusted.
void ReplaceAll(std::string* bytes, size_t begin, size_t end, const std::string& from,
                const std::string& to) {
  for (size_t pos = bytes->find(from, begin); pos != std::string::npos && pos + from.size() <= end;
       pos = bytes->find(from, pos + from.size())) {
    bytes->replace(pos, from.size(), to);
  }
}

std::string Utf16Be(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string(1, '\0') + c;
  return out;
}

}  // namespace

std::string IpaGothicFile() {
  platform::FaceLocation location = platform::ResolveFace(platform::FALLBACK_FONT_FAMILY);
  // An answer that names another family counts as missing.
  return location.family == platform::FALLBACK_FONT_FAMILY ? location.file : std::string();
}

std::string RenamedIpaGothic(const std::string& family9) {
  std::ifstream in(IpaGothicFile(), std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string bytes = buffer.str();
  uint32_t tables = ReadBig(bytes, 4, 2);
  for (uint32_t i = 0; i < tables; ++i) {
    // Records of 16 bytes follow the 12-byte header; each has its tag first, the table's offset at
    // +8 and its length at +12.
    size_t record = 12 + 16 * size_t(i);
    if (bytes.compare(record, 4, "name") != 0) continue;
    size_t offset = ReadBig(bytes, record + 8, 4), length = ReadBig(bytes, record + 12, 4);
    ReplaceAll(&bytes, offset, offset + length, "IPAGothic", family9);
    ReplaceAll(&bytes, offset, offset + length, Utf16Be("IPAGothic"), Utf16Be(family9));
  }
  return bytes;
}

}  // namespace fonttest
