#include "files/file_data_stream.h"

#include <cstring>

#include "files/game_file.h"
#include "files/text_conversion.h"
#include "messages/locale_names.h"

FileDataStream gFileDataStream;

bool FileDataStream::Load(const std::string& path) {
  Release();
  std::vector<uint8_t> bytes;
  if (!ReadWholeGameFile(path, bytes)) return false;
  LoadFromMemory(std::move(bytes));
  return true;
}

void FileDataStream::LoadFromMemory(std::vector<uint8_t> bytes) {
  buffer = std::move(bytes);
  size = int(buffer.size());
  position = 0;
  failed_ = false;
}

void FileDataStream::Release() {
  buffer.clear();
  buffer.shrink_to_fit();
  size = 0;
  position = 0;
  failed_ = false;
}

bool FileDataStream::Take(int count) {
  if (failed_ || count < 0 || position < 0 || position > size || count > size - position) {
    failed_ = true;
    return false;
  }
  return true;
}

int32_t FileDataStream::ReadInt32() {
  if (!Take(4)) return 0;
  const uint8_t* p = buffer.data() + position;
  position += 4;
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

int16_t FileDataStream::ReadInt16() {
  if (!Take(2)) return 0;
  const uint8_t* p = buffer.data() + position;
  position += 2;
  return int16_t(uint16_t(p[0] | p[1] << 8));
}

uint8_t FileDataStream::ReadByte() {
  if (!Take(1)) return 0;
  return buffer[size_t(position++)];
}

std::string FileDataStream::ReadString() {
  int32_t count = ReadInt32();
  if (!Take(count)) return {};
  const char* start = reinterpret_cast<const char*>(buffer.data()) + position;
  position += count;
  const void* nul = count > 0 ? std::memchr(start, 0, size_t(count)) : nullptr;
  std::string text(start, nul ? static_cast<const char*>(nul) : start + count);
  if (utf8 || text.empty()) return text;
  return CodePageToUtf8(text.c_str(), nullptr, CurrentLocaleName());
}
