/*
 * Pulls pages from the file image through libogg's sync layer, feeding it more bytes whenever it
 * holds no whole page, and gathers the pages of one serial number into packets.
 */
#include "platform/movie/ogg_pages.h"

#include "platform/ogg/ogg_feed.h"

namespace platform::movie {

OggPageReader::OggPageReader(FileImage image) : image_(std::move(image)) { ogg_sync_init(&sync_); }

OggPageReader::~OggPageReader() { ogg_sync_clear(&sync_); }

bool OggPageReader::Next(ogg_page* page) {
  for (;;) {
    int result = ogg_sync_pageout(&sync_, page);
    if (result == 1) return true;
    if (result < 0) continue;  // skipped damaged bytes; look for the next page
    if (!FeedOggSync(&sync_, image_->data(), image_->size(), &fed_)) return false;
  }
}

// Bytes still buffered in the sync layer must go too, or they would be read ahead of the file's
// start.
void OggPageReader::Rewind() {
  ogg_sync_reset(&sync_);
  fed_ = 0;
}

OggPacketReader::OggPacketReader(FileImage image, int serial) : pages_(std::move(image)), serial_(serial) {
  ogg_stream_init(&stream_, serial);
}

OggPacketReader::~OggPacketReader() { ogg_stream_clear(&stream_); }

bool OggPacketReader::Next(ogg_packet* packet) {
  for (;;) {
    int result = ogg_stream_packetout(&stream_, packet);
    if (result == 1) return true;
    if (result < 0) continue;  // a gap: take the next packet
    ogg_page page;
    // Pages of other streams, such as sound between video, are passed over.
    do {
      if (!pages_.Next(&page)) return false;
    } while (ogg_page_serialno(&page) != serial_);
    ogg_stream_pagein(&stream_, &page);
  }
}

void OggPacketReader::Rewind() {
  pages_.Rewind();
  // Drops half-assembled packets but keeps the serial number.
  ogg_stream_reset(&stream_);
}

}  // namespace platform::movie
