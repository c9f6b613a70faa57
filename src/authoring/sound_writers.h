#pragma once
// Writers of sound files for fixtures: Ogg Vorbis and Ogg Opus encoded from PCM, and RIFF WAV.

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct PcmClip {
  int channels = 2;
  int sampleRate = 44100;
  std::vector<int16_t> samples;  // interleaved
  int64_t Frames() const { return int64_t(samples.size()) / channels; }
};

// A sweep whose pitch rises over the clip, so that every stretch of it differs from every other.
PcmClip MakeSweep(int channels, int sampleRate, int frames);
// A steady sine of `hz` at 0.5 of full scale.
PcmClip MakeSine(int channels, int sampleRate, int frames, double hz);
// Music-like content for codecs: the sweep with a quieter second voice and noise, so that encoders spend
// bits as on real music (a bare sweep encodes to a few kbit/s and decodes unusually fast).
PcmClip MakeMusicLikeClip(int channels, int sampleRate, int seconds);

// A Vorbis encoder writing into an Ogg stream, page by page; used alone or beside a video stream.
class OggVorbisWriter {
 public:
  OggVorbisWriter(int channels, int sampleRate, float quality, const std::vector<std::string>& comments,
                  int serial);
  ~OggVorbisWriter();
  OggVorbisWriter(const OggVorbisWriter&) = delete;
  OggVorbisWriter& operator=(const OggVorbisWriter&) = delete;
  void FirstHeaderPage(std::vector<uint8_t>* out);   // the stream's first page (all of them come first)
  void OtherHeaderPages(std::vector<uint8_t>* out);  // after every stream's first page
  // Encodes interleaved frames; `frames` 0 ends the stream and flushes its last page.
  void Write(const int16_t* samples, int frames, std::vector<uint8_t>* out);

 private:
  struct State;
  State* state_;
};

// Comments are "KEY=value" texts (e.g. "LOOPSTART=1000").
std::vector<uint8_t> EncodeOggVorbis(const PcmClip& clip, const std::vector<std::string>& comments = {},
                                     float quality = 0.5f);
std::vector<uint8_t> EncodeOggOpus(const PcmClip& clip, const std::vector<std::string>& comments = {});
// 16-bit PCM; a sampler chunk with one loop when loopEnd > loopStart (end exclusive).
std::vector<uint8_t> MakeWav(const PcmClip& clip, int64_t loopStart = 0, int64_t loopEnd = 0);

// Changes the length of one codeword of the first codebook in the setup header of the image's first Vorbis
// stream by `delta` (and sets the page checksums): -1 gives the codebook one codeword more than its tree
// holds, +1 leaves a gap in the tree. The header still reads, but no decoder sets up from it. False when that
// codebook is not a plain list of lengths or has no length to change.
bool ChangeFirstVorbisCodewordLength(std::vector<uint8_t>* image, int delta);

}  // namespace test
