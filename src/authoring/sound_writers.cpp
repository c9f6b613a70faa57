/*
 * Synthesises PCM clips and encodes them as Ogg Vorbis, Ogg Opus or WAV images in memory. The
 * clips come from formulas and a fixed noise seed, so the same arguments describe the same sound.
 * Both Ogg encoders hand packets to a libogg stream, and Drain moves the finished pages to the
 * output. OggVorbisWriter must be called in order: first header page, other header pages, audio,
 * then a write of 0 frames to end the stream. The last function damages a finished Vorbis image in
 * place.
 */
#include "authoring/sound_writers.h"

#include <ogg/ogg.h>
#include <opus/opus.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "authoring/byte_writer.h"
#include "authoring/ogg_pages.h"

namespace test {
namespace {

void AppendPage(const ogg_page& page, std::vector<uint8_t>* out) {
  out->insert(out->end(), page.header, page.header + page.header_len);
  out->insert(out->end(), page.body, page.body + page.body_len);
}

// With `flush` even a partly filled page is written out; without it packets wait until libogg
// considers a page full.
void Drain(ogg_stream_state* stream, std::vector<uint8_t>* out, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) AppendPage(page, out);
}

// Peaks at about half of full scale. Channels after the first carry the inverted wave, so swapped
// stereo channels can be told apart.
PcmClip MakeWave(int channels, int rate, int frames, double (*phase)(double t, double hz), double hz) {
  PcmClip clip{channels, rate, {}};
  clip.samples.resize(size_t(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    double t = double(i) / rate;
    double v = 0.5 * std::sin(phase(t, hz));
    for (int c = 0; c < channels; ++c)
      clip.samples[size_t(i) * channels + c] = int16_t(v * (c ? -32767 : 32767));
  }
  return clip;
}

// The packet only points into `bytes`, which must stay alive until ogg_stream_packetin has copied
// them.
ogg_packet Packet(const std::vector<uint8_t>& bytes, int64_t granule, int64_t number, bool bos, bool eos) {
  ogg_packet p{};
  p.packet = const_cast<unsigned char*>(bytes.data());
  p.bytes = long(bytes.size());
  p.b_o_s = bos;
  p.e_o_s = eos;
  p.granulepos = granule;
  p.packetno = number;
  return p;
}

}  // namespace

PcmClip MakeSweep(int channels, int sampleRate, int frames) {
  // The pitch is the derivative of the phase, 200 + 800 t: 200 Hz at the start, 1000 Hz after one
  // second.
  return MakeWave(
      channels, sampleRate, frames, [](double t, double) { return 2 * M_PI * (200 * t + 400 * t * t); }, 0);
}

PcmClip MakeSine(int channels, int sampleRate, int frames, double hz) {
  return MakeWave(
      channels, sampleRate, frames, [](double t, double f) { return 2 * M_PI * f * t; }, hz);
}

PcmClip MakeMusicLikeClip(int channels, int sampleRate, int seconds) {
  PcmClip clip = MakeSweep(channels, sampleRate, sampleRate * seconds);
  PcmClip voice = MakeSine(channels, sampleRate, sampleRate * seconds, 660.0);
  uint32_t noise = 12345;
  for (size_t i = 0; i < clip.samples.size(); ++i) {
    // A linear congruential generator that wraps at 32 bits. Its top 16 bits, divided by 16 and
    // shifted, give noise from -2048 to 2047.
    noise = noise * 1664525u + 1013904223u;
    int mixed = clip.samples[i] / 2 + voice.samples[i] / 4 + int(noise >> 16) / 16 - 2048;
    clip.samples[i] = int16_t(std::clamp(mixed, -32768, 32767));
  }
  return clip;
}

struct OggVorbisWriter::State {
  int channels;
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // Filled by the constructor and kept until the header page methods submit them; their data
  // belongs to the encoder state.
  ogg_packet header, commentPacket, codebook;
};

OggVorbisWriter::OggVorbisWriter(int channels, int sampleRate, float quality,
                                 const std::vector<std::string>& comments, int serial)
    : state_(new State) {
  State& s = *state_;
  s.channels = channels;
  vorbis_info_init(&s.info);
  vorbis_encode_init_vbr(&s.info, channels, sampleRate, quality);
  vorbis_comment_init(&s.comment);
  for (const std::string& c : comments) vorbis_comment_add(&s.comment, c.c_str());
  vorbis_analysis_init(&s.dsp, &s.info);
  vorbis_block_init(&s.dsp, &s.block);
  ogg_stream_init(&s.stream, serial);
  vorbis_analysis_headerout(&s.dsp, &s.comment, &s.header, &s.commentPacket, &s.codebook);
}

// Clears in reverse order of set-up; `info` goes last because the encoder state refers to it.
OggVorbisWriter::~OggVorbisWriter() {
  ogg_stream_clear(&state_->stream);
  vorbis_block_clear(&state_->block);
  vorbis_dsp_clear(&state_->dsp);
  vorbis_comment_clear(&state_->comment);
  vorbis_info_clear(&state_->info);
  delete state_;
}

// The flush keeps the identification header alone on its page, as Ogg requires of a stream's first
// page.
void OggVorbisWriter::FirstHeaderPage(std::vector<uint8_t>* out) {
  ogg_stream_packetin(&state_->stream, &state_->header);
  Drain(&state_->stream, out, true);
}

// Flushing here makes the audio packets start on a fresh page.
void OggVorbisWriter::OtherHeaderPages(std::vector<uint8_t>* out) {
  ogg_stream_packetin(&state_->stream, &state_->commentPacket);
  ogg_stream_packetin(&state_->stream, &state_->codebook);
  Drain(&state_->stream, out, true);
}

void OggVorbisWriter::Write(const int16_t* samples, int frames, std::vector<uint8_t>* out) {
  State& s = *state_;
  if (frames > 0) {
    float** buffer = vorbis_analysis_buffer(&s.dsp, frames);
    for (int i = 0; i < frames; ++i) {
      // Splits the interleaved samples into one float array per channel, scaled to -1..1: 16384
      // becomes 0.5.
      for (int c = 0; c < s.channels; ++c) buffer[c][i] = samples[size_t(i) * s.channels + c] / 32768.0f;
    }
  }
  vorbis_analysis_wrote(&s.dsp, frames);  // 0 marks the end
  // The encoder holds samples back until a block is complete, so one call may yield no packet or
  // several.
  while (vorbis_analysis_blockout(&s.dsp, &s.block) == 1) {
    // No packet is taken here, because the bitrate manager below hands them out.
    vorbis_analysis(&s.block, nullptr);
    vorbis_bitrate_addblock(&s.block);
    ogg_packet packet;
    while (vorbis_bitrate_flushpacket(&s.dsp, &packet)) {
      ogg_stream_packetin(&s.stream, &packet);
      Drain(&s.stream, out, false);
    }
  }
  if (frames == 0) Drain(&s.stream, out, true);
}

std::vector<uint8_t> EncodeOggVorbis(const PcmClip& clip, const std::vector<std::string>& comments,
                                     float quality) {
  OggVorbisWriter writer(clip.channels, clip.sampleRate, quality, comments, 1);
  std::vector<uint8_t> out;
  writer.FirstHeaderPage(&out);
  writer.OtherHeaderPages(&out);
  // Feeds the clip in pieces: 2500 frames go in as 1024, 1024 and 452. An empty clip skips the
  // loop and still gets its headers and end mark.
  for (int64_t pos = 0; pos < clip.Frames(); pos += 1024) {
    int n = int(std::min<int64_t>(1024, clip.Frames() - pos));
    writer.Write(&clip.samples[size_t(pos) * clip.channels], n, &out);
  }
  writer.Write(nullptr, 0, &out);
  return out;
}

std::vector<uint8_t> EncodeOggOpus(const PcmClip& clip, const std::vector<std::string>& comments) {
  // Opus runs at 48 kHz; the clip is taken as 48 kHz data whatever its stated rate.
  constexpr int FRAME = 960;  // 20 ms
  // Samples a player drops from the start of the decoded stream; stored in the head packet and
  // added to the granule positions below.
  constexpr int PRESKIP = 312;
  int error = 0;
  OpusEncoder* encoder = opus_encoder_create(48000, clip.channels, OPUS_APPLICATION_AUDIO, &error);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 2);
  ByteWriter head;
  head.Bytes("OpusHead").U8(1).U8(uint8_t(clip.channels)).U16(PRESKIP).U32(48000).U16(0).U8(0);
  ByteWriter tags;
  tags.Bytes("OpusTags").U32(4).Bytes("zere").U32(uint32_t(comments.size()));
  for (const std::string& c : comments) tags.U32(uint32_t(c.size())).Bytes(c);
  std::vector<uint8_t> out;
  ogg_packet p = Packet(head.Data(), 0, 0, true, false);
  ogg_stream_packetin(&stream, &p);
  Drain(&stream, &out, true);
  p = Packet(tags.Data(), 0, 1, false, false);
  ogg_stream_packetin(&stream, &p);
  Drain(&stream, &out, true);

  const int64_t frames = clip.Frames();
  std::vector<int16_t> frame(size_t(FRAME) * clip.channels);
  std::vector<uint8_t> packet(4000);
  int64_t number = 2;
  // Runs PRESKIP samples past the clip so that its delayed tail is encoded too. A clip of 960
  // frames needs 1272 samples, hence two packets with granules 960 and 1272; after the skip, 960
  // frames remain.
  for (int64_t pos = 0; pos < frames + PRESKIP; pos += FRAME) {
    // Clears the previous frame, so the part past the end of the clip is silence.
    std::fill(frame.begin(), frame.end(), 0);
    for (int64_t i = 0; i < FRAME && pos + i < frames; ++i) {
      std::memcpy(&frame[size_t(i) * clip.channels], &clip.samples[size_t(pos + i) * clip.channels],
                  clip.channels * 2);
    }
    int bytes = opus_encode(encoder, frame.data(), FRAME, packet.data(), int(packet.size()));
    bool last = pos + FRAME >= frames + PRESKIP;
    // The last granule counts the real samples, not the whole packet, which tells the player where
    // to cut the padding.
    int64_t granule = last ? frames + PRESKIP : pos + FRAME;
    std::vector<uint8_t> data(packet.begin(), packet.begin() + std::max(bytes, 0));
    p = Packet(data, granule, number++, false, last);
    ogg_stream_packetin(&stream, &p);
    Drain(&stream, &out, false);
  }
  Drain(&stream, &out, true);
  ogg_stream_clear(&stream);
  opus_encoder_destroy(encoder);
  return out;
}

std::vector<uint8_t> MakeWav(const PcmClip& clip, int64_t loopStart, int64_t loopEnd) {
  ByteWriter w;
  uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
  bool sampler = loopEnd > loopStart;
  // The RIFF size is 0 for now and is patched at the end, when the length is known; it leaves out
  // the first 8 bytes.
  w.Bytes("RIFF").U32(0).Bytes("WAVE");
  w.Bytes("fmt ").U32(16).U16(1).U16(uint16_t(clip.channels)).U32(uint32_t(clip.sampleRate));
  w.U32(uint32_t(clip.sampleRate * clip.channels * 2)).U16(uint16_t(clip.channels * 2)).U16(16);
  if (sampler) {
    w.Bytes("smpl").U32(36 + 24).Fill(0, 28).U32(1).U32(0);
    // The stored loop end is the last sample played, so an exclusive end of 2000 is written as
    // 1999.
    w.U32(0).U32(0).U32(uint32_t(loopStart)).U32(uint32_t(loopEnd - 1)).U32(0).U32(0);
  }
  w.Bytes("data").U32(dataBytes);
  for (int16_t s : clip.samples) w.I16(s);
  w.PatchU32(4, uint32_t(w.Size() - 8));
  return w.Take();
}

bool ChangeFirstVorbisCodewordLength(std::vector<uint8_t>* image, int delta) {
  // The setup header: 0x05 "vorbis", the codebook count, then the first codebook: sync (3 bytes), dimension
  // (2), entries (3), and from bit 0 of the next byte: ordered (1 bit), sparse (1), 5-bit lengths - 1.
  std::vector<uint8_t>& b = *image;
  const size_t setup = OggPacketOffset(b, "\x01vorbis", 7, 2);
  if (setup == 0 || setup + 16 >= b.size() || std::memcmp(b.data() + setup, "\x05vorbis", 7) != 0)
    return false;
  const size_t entries = b[setup + 13] | b[setup + 14] << 8 | b[setup + 15] << 16;
  const size_t firstBit = (setup + 16) * 8;
  // Ordered or sparse codebooks do not store a plain run of 5-bit lengths, so they are refused, as
  // is a list that would run past the image.
  if ((b[setup + 16] & 3) != 0 || (firstBit + 2 + entries * 5) / 8 >= b.size()) return false;
  auto bit = [&](size_t at) { return (b[at / 8] >> (at % 8)) & 1; };
  for (size_t entry = 0; entry < entries; ++entry) {
    const size_t at = firstBit + 2 + entry * 5;
    int length = 0;
    for (int i = 0; i < 5; ++i) length |= bit(at + i) << i;
    // The stored value is the length minus 1 and must stay within 0 to 31; with `delta` -1 an
    // entry holding 0 is passed over and the next one is tried.
    if (length + delta < 0 || length + delta > 31) continue;
    length += delta;
    // Written bit by bit because a length can cross a byte border: the first takes bits 2 to 6,
    // the second bits 7 to 11.
    for (int i = 0; i < 5; ++i)
      b[(at + i) / 8] =
          uint8_t((b[(at + i) / 8] & ~(1 << ((at + i) % 8))) | ((length >> i) & 1) << ((at + i) % 8));
    // The edited byte is covered by its page's checksum, and a reader would drop the page if that
    // no longer matched.
    SetOggChecksums(image);
    return true;
  }
  return false;
}

}  // namespace test
