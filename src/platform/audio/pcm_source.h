#pragma once
// Sources of 16-bit interleaved PCM: the decoders of sound files and decoded sounds held in memory.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::audio {

// Samples (frames times channels) of the longest sound decoded whole, ten minutes of 48 kHz stereo: a longer
// one is refused or cut, so that a small damaged file cannot expand without bound.
constexpr int64_t MAX_DECODED_SAMPLES = int64_t(10) * 60 * 48000 * 2;

struct PcmFormat {
  int channels = 0;    // 1 or 2
  int sampleRate = 0;  // frames per second
  int64_t frames = 0;  // total length
};

// Loop points stored in the file itself (Ogg comments LOOPSTART/LOOPLENGTH, the WAV sampler chunk), in
// frames; -1 when absent.
struct FileLoopInfo {
  int64_t start = -1;
  int64_t length = -1;
};

class PcmSource {
 public:
  virtual ~PcmSource() = default;
  virtual const PcmFormat& Format() const = 0;
  // Moves the read position to a frame (0 .. frames). False when the source cannot seek there.
  virtual bool Seek(int64_t frame) = 0;
  // Reads up to `frames` frames; returns the frames read, 0 at the end of the data or on a decode error.
  virtual int Read(int16_t* out, int frames) = 0;
  // Does costly opening work left from the load; the stream worker calls it outside the audio lock before
  // it reads. Read and Seek do it themselves when it has not run.
  virtual void Prepare() {}
};

using FileImage = std::shared_ptr<const std::vector<uint8_t>>;

// How much of an Ogg image is checked before a decoder is opened on it (IsWholeOggImage).
enum class OggCheck {
  kNone,       // none: the image passed a check already (a second decoder over a loaded sound)
  kStructure,  // pages, stream ends and Vorbis setup headers, without a pass over the sound data
  kChecksums,  // the same, and every page's checksum
};

// Opens a decoder over a file image (Ogg Vorbis, Ogg Opus or RIFF WAV, told by content); the decoder keeps
// the image alive. Null when the image is not a sound this layer reads, its headers are damaged or claim a
// length beyond any sound (about 2^40 frames), or (Ogg) the `check` fails: a page is missing at the end or
// (kChecksums) damaged.
std::unique_ptr<PcmSource> OpenPcmDecoder(FileImage image, FileLoopInfo* loop,
                                          OggCheck check = OggCheck::kChecksums);

// The individual decoders, used by OpenPcmDecoder.
// `setupsChecked`: the image's Vorbis setup headers have passed VorbisImageSetupsOk already.
std::unique_ptr<PcmSource> OpenVorbisDecoder(FileImage image, FileLoopInfo* loop, bool setupsChecked = false);
std::unique_ptr<PcmSource> OpenOpusDecoder(FileImage image, FileLoopInfo* loop);
std::unique_ptr<PcmSource> OpenWavDecoder(FileImage image, FileLoopInfo* loop);

// A Vorbis source for an image of one whole stream and nothing after it (as the page walk found): the format
// and loop comments come from the first pages, the length from the last page alone, and the decoder itself
// opens on Prepare. Null when the image is not read that way (headers that do not read, a last page that is
// not the stream's end or fails its checksum): open a decoder then.
std::unique_ptr<PcmSource> OpenDeferredVorbisSource(FileImage image, FileLoopInfo* loop);

// Decoded PCM shared by the sounds that play it.
using PcmBuffer = std::shared_ptr<const std::vector<int16_t>>;
std::unique_ptr<PcmSource> MakeMemoryPcmSource(PcmBuffer pcm, const PcmFormat& format);

// Decodes a whole source into memory; null on a decode error or when the data is empty.
PcmBuffer DecodeAll(PcmSource& source, PcmFormat* format);

// Takes the loop points from an Ogg file's comments ("LOOPSTART=" and "LOOPLENGTH=" followed by digits,
// the key in upper case, a later comment replacing an earlier one) that begin within the file's first 1000
// bytes, where the sound manager reads its loop tags, so that both see the same points. `image` is the file.
void ReadLoopComments(const std::vector<uint8_t>& image, char* const* comments, const int* lengths, int count,
                      FileLoopInfo* loop);

// Reads a decimal number at the start of a text ("123abc" -> 123); -1 when it has no digits or overflows.
int64_t ParseLoopTagValue(const char* text, size_t length);

}  // namespace platform::audio
