/*
 * Decodes an Ogg Vorbis file held in memory to 16-bit samples, with vorbisfile reading the image
 * through callbacks on a cursor. OpenVorbisDecoder checks the codebooks unless the caller says
 * that is done, and Open then accepts mono or stereo only and fixes the format. Seek and Read
 * depend on a successful Open, and the destructor closes the file.
 */
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/pcm_source.h"
#include "platform/audio/vorbis_setup_check.h"

namespace platform::audio {
namespace {

struct MemoryCursor {
  FileImage image;
  size_t position = 0;
};

size_t ReadCallback(void* out, size_t size, size_t count, void* user) {
  auto* cursor = static_cast<MemoryCursor*>(user);
  const std::vector<uint8_t>& data = *cursor->image;
  if (size == 0) return 0;
  // Counts whole items, as fread does: with 10 bytes left and items of 4, two are copied and the
  // cursor moves by 8.
  size_t n = std::min(count, (data.size() - cursor->position) / size);
  std::memcpy(out, data.data() + cursor->position, n * size);
  cursor->position += n * size;
  return n;
}

int SeekCallback(void* user, ogg_int64_t offset, int whence) {
  auto* cursor = static_cast<MemoryCursor*>(user);
  int64_t size = int64_t(cursor->image->size());
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(cursor->position) : size;
  int64_t target = base + offset;
  // The end itself is a valid target, since vorbisfile seeks there to find the length.
  if (target < 0 || target > size) return -1;
  cursor->position = size_t(target);
  return 0;
}

long TellCallback(void* user) { return long(static_cast<MemoryCursor*>(user)->position); }

class VorbisDecoder : public PcmSource {
 public:
  explicit VorbisDecoder(FileImage image) { cursor_.image = std::move(image); }
  ~VorbisDecoder() override {
    if (open_) ov_clear(&file_);
  }

  bool Open(FileLoopInfo* loop) {
    ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    // vorbisfile keeps the address of cursor_, so the decoder must not move in memory while the
    // file is open.
    if (ov_open_callbacks(&cursor_, &file_, nullptr, 0, callbacks) != 0) return false;
    open_ = true;
    vorbis_info* info = ov_info(&file_, -1);
    ogg_int64_t total = ov_pcm_total(&file_, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 || info->rate > 384000 ||
        total <= 0) {
      // open_ is already set, so the destructor still clears the file after this refusal.
      return false;
    }
    format_ = {info->channels, int(info->rate), int64_t(total)};
    if (vorbis_comment* comment = ov_comment(&file_, -1)) {
      ReadLoopComments(*cursor_.image, comment->user_comments, comment->comment_lengths, comment->comments,
                       loop);
    }
    return true;
  }

  const PcmFormat& Format() const override { return format_; }

  bool Seek(int64_t frame) override {
    if (frame < 0 || frame > format_.frames) return false;
    return ov_pcm_seek(&file_, frame) == 0;
  }

  int Read(int16_t* out, int frames) override {
    int done = 0;
    int holes = 0;
    while (done < frames) {
      int link = 0;
      int bytes = (frames - done) * format_.channels * 2;
      long got =
          ov_read(&file_, reinterpret_cast<char*>(out + done * format_.channels), bytes, 0, 2, 1, &link);
      // The sixteenth hole in one call is not skipped: it falls through to the break below, as
      // OV_HOLE is negative.
      if (got == OV_HOLE && ++holes < 16) continue;  // a gap in the data: skip it
      if (got <= 0) break;
      vorbis_info* info = ov_info(&file_, link);
      if (!info || info->channels != format_.channels) break;  // a chained stream of another layout ends it
      // ov_read returns bytes: 4096 bytes of stereo are 1024 frames.
      done += int(got / (2 * format_.channels));
    }
    return done;
  }

 private:
  MemoryCursor cursor_;
  OggVorbis_File file_{};
  bool open_ = false;
  PcmFormat format_;
};

}  // namespace

std::unique_ptr<PcmSource> OpenVorbisDecoder(FileImage image, FileLoopInfo* loop, bool setupsChecked) {
  if (!image || (!setupsChecked && !VorbisImageSetupsOk(*image))) return nullptr;
  auto decoder = std::make_unique<VorbisDecoder>(std::move(image));
  if (!decoder->Open(loop)) return nullptr;
  return decoder;
}

}  // namespace platform::audio
