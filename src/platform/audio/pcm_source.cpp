#include "platform/audio/pcm_source.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/ogg_check.h"

namespace platform::audio {
namespace {

// Longest length a file's headers may claim (an Ogg length is the last page's position, which damage can
// make anything): about 290 days at 44.1 kHz, so that lengths and positions in milliseconds stay in range.
constexpr int64_t MAX_CLAIMED_FRAMES = int64_t(1) << 40;

bool HasBytes(const std::vector<uint8_t>& data, size_t offset, const char* text, size_t length) {
  return data.size() >= offset + length && std::memcmp(data.data() + offset, text, length) == 0;
}

bool ContainsWithin(const std::vector<uint8_t>& data, size_t limit, const char* text, size_t length) {
  size_t end = std::min(data.size(), limit);
  for (size_t i = 0; i + length <= end; ++i) {
    if (std::memcmp(data.data() + i, text, length) == 0) return true;
  }
  return false;
}

// Loop tags count within a file's first 1000 bytes.
constexpr size_t LOOP_TAG_WINDOW = 1000;

// A comment is stored as its 32-bit little-endian length and its text: true when such a copy of it begins
// its text within the tag window.
bool StoredWithinTagWindow(const std::vector<uint8_t>& image, const char* comment, size_t length) {
  const uint8_t stored[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                             uint8_t(length >> 24)};
  for (size_t at = 0; at + 4 < LOOP_TAG_WINDOW && at + 4 + length <= image.size(); ++at) {
    if (std::memcmp(image.data() + at, stored, 4) == 0 &&
        std::memcmp(image.data() + at + 4, comment, length) == 0) {
      return true;
    }
  }
  return false;
}

// The value of a "KEY=digits" comment with this key, -1 for another comment.
int64_t LoopTagValue(const char* comment, size_t length, const char* key) {
  const size_t n = std::strlen(key);
  if (length < n || std::memcmp(comment, key, n) != 0) return -1;
  return ParseLoopTagValue(comment + n, length - n);
}

class MemoryPcmSource : public PcmSource {
 public:
  MemoryPcmSource(PcmBuffer pcm, const PcmFormat& format) : pcm_(std::move(pcm)), format_(format) {}
  const PcmFormat& Format() const override { return format_; }
  bool Seek(int64_t frame) override {
    if (frame < 0 || frame > format_.frames) return false;
    position_ = frame;
    return true;
  }
  int Read(int16_t* out, int frames) override {
    int64_t n = std::clamp<int64_t>(format_.frames - position_, 0, frames);
    std::memcpy(out, pcm_->data() + position_ * format_.channels, size_t(n) * format_.channels * 2);
    position_ += n;
    return int(n);
  }

 private:
  PcmBuffer pcm_;
  PcmFormat format_;
  int64_t position_ = 0;
};

// The decoder picked by content.
std::unique_ptr<PcmSource> OpenByContent(FileImage image, FileLoopInfo* loop, OggCheck check) {
  const std::vector<uint8_t>& data = *image;
  if (HasBytes(data, 0, "RIFF", 4) && HasBytes(data, 8, "WAVE", 4)) return OpenWavDecoder(image, loop);
  // A truncated (or, with checksums, damaged) Ogg file is refused whole rather than found out while it plays.
  // The page walk checks the Vorbis setup headers too; an image opened again after its load skips both.
  if (!HasBytes(data, 0, "OggS", 4)) return nullptr;
  OggImageShape shape;
  if (check != OggCheck::kNone && !IsWholeOggImage(data, true, check == OggCheck::kChecksums, &shape)) {
    return nullptr;
  }
  if (ContainsWithin(data, 128, "OpusHead", 8)) return OpenOpusDecoder(image, loop);
  if (!ContainsWithin(data, 128, "\x01vorbis", 7)) return nullptr;
  // A streamed sound of one stream leaves opening the decoder to the stream worker.
  if (check == OggCheck::kStructure && shape.streams == 1 && shape.walkedAll) {
    if (auto deferred = OpenDeferredVorbisSource(image, loop)) return deferred;
  }
  return OpenVorbisDecoder(image, loop, true);
}

}  // namespace

std::unique_ptr<PcmSource> OpenPcmDecoder(FileImage image, FileLoopInfo* loop, OggCheck check) {
  if (!image) return nullptr;
  std::unique_ptr<PcmSource> decoder = OpenByContent(std::move(image), loop, check);
  if (decoder && decoder->Format().frames > MAX_CLAIMED_FRAMES) return nullptr;
  return decoder;
}

std::unique_ptr<PcmSource> MakeMemoryPcmSource(PcmBuffer pcm, const PcmFormat& format) {
  return std::make_unique<MemoryPcmSource>(std::move(pcm), format);
}

PcmBuffer DecodeAll(PcmSource& source, PcmFormat* format) {
  *format = source.Format();
  auto pcm = std::make_shared<std::vector<int16_t>>();
  if (format->frames > 0 && format->channels > 0 &&
      format->frames <= MAX_DECODED_SAMPLES / format->channels) {
    pcm->reserve(size_t(format->frames * format->channels));
  }
  constexpr int BLOCK = 4096;
  std::vector<int16_t> block(size_t(BLOCK) * format->channels);
  for (;;) {
    int n = source.Read(block.data(), BLOCK);
    if (n <= 0) break;
    pcm->insert(pcm->end(), block.begin(), block.begin() + int64_t(n) * format->channels);
    if (int64_t(pcm->size()) > MAX_DECODED_SAMPLES) return nullptr;
  }
  // A truncated file decodes to fewer frames than its headers claim; the data decoded is what plays.
  format->frames = int64_t(pcm->size()) / format->channels;
  if (format->frames == 0) return nullptr;
  return pcm;
}

int64_t ParseLoopTagValue(const char* text, size_t length) {
  int64_t value = 0;
  size_t i = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > (int64_t(1) << 40)) return -1;
  }
  return i == 0 ? -1 : value;
}

void ReadLoopComments(const std::vector<uint8_t>& image, char* const* comments, const int* lengths, int count,
                      FileLoopInfo* loop) {
  for (int i = 0; loop && i < count; ++i) {
    if (!comments[i] || lengths[i] <= 0) continue;
    const size_t length = size_t(lengths[i]);
    const int64_t start = LoopTagValue(comments[i], length, "LOOPSTART=");
    const int64_t loopLength = LoopTagValue(comments[i], length, "LOOPLENGTH=");
    if ((start < 0 && loopLength < 0) || !StoredWithinTagWindow(image, comments[i], length)) continue;
    if (start >= 0) loop->start = start;
    if (loopLength >= 0) loop->length = loopLength;
  }
}

}  // namespace platform::audio
