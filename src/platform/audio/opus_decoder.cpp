/*
 * Decodes Ogg Opus from a file image in memory through opusfile. The factory at the end hands the
 * object out only after Open has succeeded, so Format, Seek and Read can count on an open file_
 * and a filled format_.
 */
#include <opusfile.h>

#include "platform/audio/pcm_source.h"

namespace platform::audio {
namespace {

constexpr int OPUS_RATE = 48000;

class OpusDecoder : public PcmSource {
 public:
  explicit OpusDecoder(FileImage image) : image_(std::move(image)) {}
  ~OpusDecoder() override {
    if (file_) op_free(file_);
  }

  bool Open(FileLoopInfo* loop) {
    int error = 0;
    // opusfile reads straight from these bytes without copying them, so image_ has to outlive
    // file_; the destructor frees file_ before the members go.
    file_ = op_open_memory(image_->data(), image_->size(), &error);
    if (!file_) return false;
    int channels = op_channel_count(file_, -1);
    ogg_int64_t total = op_pcm_total(file_, -1);
    if (channels < 1 || channels > 2 || total <= 0) return false;
    format_ = {channels, OPUS_RATE, int64_t(total)};
    if (const OpusTags* tags = op_tags(file_, -1)) {
      ReadLoopComments(*image_, tags->user_comments, tags->comment_lengths, tags->comments, loop);
    }
    return true;
  }

  const PcmFormat& Format() const override { return format_; }

  bool Seek(int64_t frame) override {
    if (frame < 0 || frame > format_.frames) return false;
    return op_pcm_seek(file_, frame) == 0;
  }

  int Read(int16_t* out, int frames) override {
    int done = 0;
    int holes = 0;
    while (done < frames) {
      int link = 0;
      int got = op_read(file_, out + done * format_.channels, (frames - done) * format_.channels, &link);
      // A hole is a gap in the data that op_read can step over; the 16th in one call ends the
      // read.
      if (got == OP_HOLE && ++holes < 16) continue;
      if (got <= 0) break;
      if (op_channel_count(file_, link) != format_.channels) break;
      done += got;
    }
    return done;
  }

 private:
  FileImage image_;
  OggOpusFile* file_ = nullptr;
  PcmFormat format_;
};

}  // namespace

std::unique_ptr<PcmSource> OpenOpusDecoder(FileImage image, FileLoopInfo* loop) {
  auto decoder = std::make_unique<OpusDecoder>(std::move(image));
  if (!decoder->Open(loop)) return nullptr;
  return decoder;
}

}  // namespace platform::audio
