// RIFF WAV reader: PCM 8/16/24/32-bit and 32-bit float, mono or stereo, with the sampler chunk's first loop.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/pcm_source.h"

namespace platform::audio {
namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

// The top byte is widened to unsigned first, because 0x80 or more shifted by 24 would not fit in
// an int.
uint32_t U32At(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16At(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// What ParseWav gathers from the chunks. The two flags let the format and the data come in either
// order.
struct WavLayout {
  uint16_t format = 0;
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
  size_t dataOffset = 0;
  size_t dataSize = 0;
  bool hasFormat = false;
  bool hasData = false;
};

// The caller has checked that `size` bytes are there; the size tests here make sure the fields
// read lie inside them.
bool ReadFormatChunk(const uint8_t* p, uint32_t size, WavLayout* w) {
  if (size < 16) return false;
  w->format = U16At(p);
  w->channels = U16At(p + 2);
  // The cap keeps the conversion to int from going negative, and a capped rate is still far above
  // the limit tested below, so it is refused.
  w->sampleRate = int(std::min<uint32_t>(U32At(p + 4), 1u << 30));
  w->bits = U16At(p + 14);
  if (w->format == FORMAT_EXTENSIBLE) {
    if (size < 26) return false;
    w->format = U16At(p + 24);  // first two bytes of the sub-format id
  }
  bool pcm = w->format == FORMAT_PCM && (w->bits == 8 || w->bits == 16 || w->bits == 24 || w->bits == 32);
  bool flt = w->format == FORMAT_FLOAT && w->bits == 32;
  w->hasFormat =
      (pcm || flt) && w->channels >= 1 && w->channels <= 2 && w->sampleRate >= 1 && w->sampleRate <= 384000;
  return w->hasFormat;
}

void ReadSamplerChunk(const uint8_t* p, uint32_t size, FileLoopInfo* loop) {
  // A 36-byte head, with the loop count at 28, comes before the first 24-byte loop record. Without
  // a whole record the loop stays as it was.
  if (!loop || size < 36 + 24 || U32At(p + 28) == 0) return;
  uint32_t start = U32At(p + 36 + 8);
  uint32_t end = U32At(p + 36 + 12);  // inclusive
  if (end < start) return;
  loop->start = start;
  // Both ends belong to the loop: 100 to 199 is 100 frames. The sum is made in 64 bits so that the
  // largest end cannot wrap.
  loop->length = int64_t(end) - start + 1;
}

// Walks the chunks of a RIFF WAVE image; false when the layout is damaged.
bool ParseWav(const std::vector<uint8_t>& data, WavLayout* w, FileLoopInfo* loop) {
  // The chunks start after the 12-byte RIFF header, each with a 4-byte id and a 4-byte size.
  size_t pos = 12;
  while (pos + 8 <= data.size()) {
    const uint8_t* header = data.data() + pos;
    uint32_t size = U32At(header + 4);
    size_t body = pos + 8;
    size_t left = data.size() - body;
    if (std::memcmp(header, "data", 4) == 0) {
      // Writers that do not know the length in advance leave 0 or all ones: the data runs to the end.
      bool unknown = size == 0 || size == 0xFFFFFFFFu;
      if (!unknown && size > left) return false;  // truncated
      w->dataOffset = body;
      w->dataSize = unknown ? left : size;
      w->hasData = true;
      if (w->hasFormat) return true;
    } else if (size > left) {
      return false;
    } else if (std::memcmp(header, "fmt ", 4) == 0) {
      if (!ReadFormatChunk(data.data() + body, size, w)) return false;
    } else if (std::memcmp(header, "smpl", 4) == 0) {
      ReadSamplerChunk(data.data() + body, size, loop);
    }
    // Data that ran to the end leaves nothing to walk. With a stated size of 0, the step below
    // would take the samples for chunk headers.
    if (w->hasData && w->dataSize == left) break;
    // Chunks are padded to an even length: a size of 7 moves on by 8.
    pos = body + size + (size & 1);
  }
  return w->hasFormat && w->hasData;
}

int16_t SampleToInt16(const uint8_t* p, const WavLayout& w) {
  switch (w.bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 128 gives 0, 0 gives -32768 and 255 gives
      // 32512.
      return int16_t((int(p[0]) - 128) << 8);
    case 16:
      return int16_t(U16At(p));
    case 24:
      // Keeps the upper two of the three bytes; 32-bit PCM below does the same with its upper two
      // of four.
      return int16_t(U16At(p + 1));
    default:
      if (w.format == FORMAT_PCM) return int16_t(U16At(p + 2));
      float f;
      std::memcpy(&f, p, 4);
      // A NaN would pass through the clamp, and lround has no defined result for it, so it becomes
      // silence.
      if (!std::isfinite(f)) return 0;
      return int16_t(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
  }
}

class WavDecoder : public PcmSource {
 public:
  // Needs a layout that ParseWav accepted: its format check keeps the divisor above 0. A partial
  // last frame is dropped, so 10 bytes of 16-bit stereo make 2 frames.
  WavDecoder(FileImage image, const WavLayout& layout) : image_(std::move(image)), layout_(layout) {
    bytesPerSample_ = layout.bits / 8;
    format_ = {layout.channels, layout.sampleRate,
               int64_t(layout.dataSize / (size_t(bytesPerSample_) * layout.channels))};
  }
  const PcmFormat& Format() const override { return format_; }
  bool Seek(int64_t frame) override {
    if (frame < 0 || frame > format_.frames) return false;
    position_ = frame;
    return true;
  }
  int Read(int16_t* out, int frames) override {
    // With 30 frames left a request for 100 gives 30, and at the end it gives 0.
    int n = int(std::clamp<int64_t>(format_.frames - position_, 0, frames));
    size_t frameBytes = size_t(bytesPerSample_) * format_.channels;
    const uint8_t* p = image_->data() + layout_.dataOffset + size_t(position_) * frameBytes;
    for (int i = 0; i < n * format_.channels; ++i)
      out[i] = SampleToInt16(p + size_t(i) * bytesPerSample_, layout_);
    position_ += n;
    return n;
  }

 private:
  FileImage image_;
  WavLayout layout_;
  int bytesPerSample_ = 0;
  PcmFormat format_;
  int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<PcmSource> OpenWavDecoder(FileImage image, FileLoopInfo* loop) {
  WavLayout layout;
  FileLoopInfo fileLoop;
  // Parsed into a local, so the caller's loop is written only when a decoder is returned.
  if (!ParseWav(*image, &layout, &fileLoop)) return nullptr;
  auto decoder = std::make_unique<WavDecoder>(std::move(image), layout);
  if (decoder->Format().frames <= 0) return nullptr;
  if (loop) *loop = fileLoop;
  return decoder;
}

}  // namespace platform::audio
