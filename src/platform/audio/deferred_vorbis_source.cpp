#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstring>

#include "platform/audio/pcm_source.h"
#include "platform/ogg/ogg_feed.h"
#include "platform/ogg/ogg_page_size.h"

namespace platform::audio {
namespace {

constexpr size_t PAGE_HEADER = OGG_PAGE_FIXED_HEADER;
constexpr size_t HEADER_FEED_BYTES = 4096;  // the two first headers are usually within a few kB

struct PageHeader {
  size_t size = 0;  // header and body
  bool endOfStream = false;
  int64_t granule = 0;
  uint32_t serial = 0;
};

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The page header at `offset`, when a whole page of version 0 fits there.
bool ReadPageHeader(const std::vector<uint8_t>& data, size_t offset, PageHeader* page) {
  OggPageView view;
  if (offset > data.size() || ViewOggPage(data.data() + offset, data.size() - offset, &view) != OggPageFit::WHOLE) {
    return false;
  }
  const uint8_t* p = data.data() + offset;
  page->size = view.headerBytes + view.bodyBytes;
  page->endOfStream = (p[5] & 4) != 0;
  page->granule = int64_t(uint64_t(Le32(p + 6)) | uint64_t(Le32(p + 10)) << 32);
  page->serial = Le32(p + 14);
  return true;
}

// True when the page at `offset` passes its checksum.
bool PageChecksumHolds(const std::vector<uint8_t>& data, size_t offset, size_t size) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, long(size));
  std::memcpy(buffer, data.data() + offset, size);
  ogg_sync_wrote(&sync, long(size));
  ogg_page page;
  bool ok = ogg_sync_pageseek(&sync, &page) > 0;
  ogg_sync_clear(&sync);
  return ok;
}

// The end position of the stream `serial`: the granule of its end-of-stream page, the last page of the
// file. -1 when the last page belongs to another stream (a chain) or does not read.
int64_t LastGranule(const std::vector<uint8_t>& data, uint32_t serial) {
  for (size_t i = data.size() >= PAGE_HEADER ? data.size() - PAGE_HEADER + 1 : 0; i-- > 0;) {
    PageHeader page;
    if (data[i] != 'O' || !ReadPageHeader(data, i, &page)) continue;
    if (page.serial != serial || !page.endOfStream || !PageChecksumHolds(data, i, page.size)) return -1;
    return page.granule;
  }
  return -1;
}

// Feeds the first two packets of the image's first stream to libvorbis; false when they are not the Vorbis
// identification and comment headers of one stream that starts alone. (The setup header is checked by the
// page walk at load.)
bool ReadVorbisHeaders(const std::vector<uint8_t>& data, vorbis_info* info, vorbis_comment* comment,
                       uint32_t* serial) {
  ogg_sync_state sync;
  ogg_stream_state stream;
  ogg_sync_init(&sync);
  bool streamOpen = false;
  int headers = 0;
  bool ok = true;
  size_t fed = 0;
  while (ok && headers < 2) {
    ogg_page page;
    int got = ogg_sync_pageout(&sync, &page);
    if (got == 0) {
      if (!FeedOggSync(&sync, data.data(), data.size(), &fed, HEADER_FEED_BYTES)) break;
      continue;
    }
    if (got < 0) break;
    if (!streamOpen) {
      *serial = uint32_t(ogg_page_serialno(&page));
      ogg_stream_init(&stream, int(*serial));
      streamOpen = true;
    } else if (ogg_page_bos(&page) || uint32_t(ogg_page_serialno(&page)) != *serial) {
      break;  // streams grouped side by side
    }
    ogg_stream_pagein(&stream, &page);
    ogg_packet packet;
    while (ok && headers < 2 && ogg_stream_packetout(&stream, &packet) > 0) {
      ok = vorbis_synthesis_headerin(info, comment, &packet) == 0;
      ++headers;
    }
  }
  if (streamOpen) ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return ok && headers == 2;
}

// Plays through a Vorbis decoder opened on the first Prepare (or read), not at load.
class DeferredVorbisSource : public PcmSource {
 public:
  DeferredVorbisSource(FileImage image, const PcmFormat& format) : image_(std::move(image)), format_(format) {}
  const PcmFormat& Format() const override { return format_; }
  void Prepare() override {
    if (tried_) return;
    tried_ = true;
    decoder_ = OpenVorbisDecoder(std::move(image_), nullptr, true);
    if (decoder_ && decoder_->Format().channels != format_.channels) decoder_.reset();
  }
  bool Seek(int64_t frame) override {
    Prepare();
    return decoder_ && frame >= 0 && frame <= format_.frames && decoder_->Seek(frame);
  }
  int Read(int16_t* out, int frames) override {
    Prepare();
    return decoder_ ? decoder_->Read(out, frames) : 0;
  }

 private:
  FileImage image_;
  PcmFormat format_;
  std::unique_ptr<PcmSource> decoder_;
  bool tried_ = false;
};

}  // namespace

std::unique_ptr<PcmSource> OpenDeferredVorbisSource(FileImage image, FileLoopInfo* loop) {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_info_init(&info);
  vorbis_comment_init(&comment);
  uint32_t serial = 0;
  std::unique_ptr<PcmSource> source;
  if (image && ReadVorbisHeaders(*image, &info, &comment, &serial)) {
    PcmFormat format{info.channels, int(info.rate), LastGranule(*image, serial)};
    if (format.channels >= 1 && format.channels <= 2 && info.rate >= 1 && info.rate <= 384000 &&
        format.frames > 0) {
      ReadLoopComments(*image, comment.user_comments, comment.comment_lengths, comment.comments, loop);
      source = std::make_unique<DeferredVorbisSource>(std::move(image), format);
    }
  }
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return source;
}

}  // namespace platform::audio
