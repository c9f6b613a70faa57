#pragma once
// Reads the Ogg pages of a file image in memory, and assembles the packets of one logical stream.

#include <ogg/ogg.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::movie {

using FileImage = std::shared_ptr<const std::vector<uint8_t>>;

class OggPageReader {
 public:
  explicit OggPageReader(FileImage image);
  ~OggPageReader();
  OggPageReader(const OggPageReader&) = delete;
  OggPageReader& operator=(const OggPageReader&) = delete;
  bool Next(ogg_page* page);  // false at the end of the data
  void Rewind();

 private:
  FileImage image_;
  size_t fed_ = 0;
  ogg_sync_state sync_;
};

// The packets of the stream with one serial number, in order.
class OggPacketReader {
 public:
  OggPacketReader(FileImage image, int serial);
  ~OggPacketReader();
  OggPacketReader(const OggPacketReader&) = delete;
  OggPacketReader& operator=(const OggPacketReader&) = delete;
  bool Next(ogg_packet* packet);  // valid until the next call; false at the end of the stream
  void Rewind();

 private:
  OggPageReader pages_;
  int serial_;
  ogg_stream_state stream_;
};

}  // namespace platform::movie
