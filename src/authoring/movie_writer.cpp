/*
 * Encodes flat-coloured frames to Theora, and a sine to Vorbis when asked, and interleaves the
 * pages of both streams in one Ogg file in memory. Headers go out first, then each frame is
 * followed by its share of the sound. The Set functions patch the first page of a finished clip
 * without encoding again; they rely on the identification header being alone on that page, as
 * EncodeTheoraClip writes it.
 */
#include "authoring/movie_writer.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>

#include "authoring/sound_writers.h"

namespace test {
namespace {

// Pageout holds data back until a page is worth writing; flush also forces out a part-filled one,
// which fixes where a page ends.
void Drain(ogg_stream_state* stream, std::vector<uint8_t>* out, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) {
    out->insert(out->end(), page.header, page.header + page.header_len);
    out->insert(out->end(), page.body, page.body + page.body_len);
  }
}

uint8_t Clamp(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// Fills the three planes (4:2:0) with the frame's colour (BT.601 studio range).
void FillPlanes(int index, th_ycbcr_buffer planes) {
  // The light frame 250, 250, 250 gives luma 16 + 0.859 x 250 = 230.75, stored as 231, and both
  // chroma values 128.
  std::array<uint8_t, 3> rgb = MovieFrameColour(index);
  double r = rgb[0], g = rgb[1], b = rgb[2];
  uint8_t values[3] = {Clamp(16 + 0.257 * r + 0.504 * g + 0.098 * b),
                       Clamp(128 - 0.148 * r - 0.291 * g + 0.439 * b),
                       Clamp(128 + 0.439 * r - 0.368 * g - 0.071 * b)};
  for (int p = 0; p < 3; ++p) {
    for (int y = 0; y < planes[p].height; ++y)
      std::fill_n(planes[p].data + y * planes[p].stride, planes[p].width, values[p]);
  }
}

}  // namespace

std::array<uint8_t, 3> MovieFrameColour(int index) {
  static const std::array<uint8_t, 3> colours[] = {{220, 40, 40},   {40, 200, 60},  {50, 60, 220},
                                                   {230, 220, 50},  {200, 60, 200}, {60, 210, 210},
                                                   {250, 250, 250}, {30, 30, 30}};
  // Colours repeat after eight frames, so frame 8 looks like frame 0; the index must not be
  // negative.
  return colours[index % 8];
}

std::vector<uint8_t> EncodeTheoraClip(const MovieClipSpec& spec) {
  th_info info;
  th_info_init(&info);
  info.frame_width = uint32_t((spec.width + 15) & ~15);
  info.frame_height = uint32_t((spec.height + 15) & ~15);
  info.pic_width = uint32_t(spec.width);
  info.pic_height = uint32_t(spec.height);
  info.fps_numerator = uint32_t(spec.fpsNumerator);
  info.fps_denominator = uint32_t(spec.fpsDenominator);
  info.pixel_fmt = TH_PF_420;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.quality = 60;
  info.keyframe_granule_shift = 4;
  th_enc_ctx* encoder = th_encode_alloc(&info);
  th_comment comment;
  th_comment_init(&comment);
  ogg_stream_state video;
  ogg_stream_init(&video, 7);
  std::vector<uint8_t> out;
  ogg_packet packet;
  // First the first page of every stream, then the remaining headers.
  th_encode_flushheader(encoder, &comment, &packet);
  ogg_stream_packetin(&video, &packet);
  Drain(&video, &out, true);
  // Twelve frames at 10 per second and 44100 Hz need 12 x 44100 / 10 = 52920 samples; the product
  // is taken in 64 bits because it can outgrow an int.
  PcmClip tone =
      MakeSine(1, spec.soundRate,
               int(int64_t(spec.frames) * spec.soundRate * spec.fpsDenominator / spec.fpsNumerator), 440.0);
  OggVorbisWriter sound(1, spec.soundRate, 0.3f, {}, 8);
  if (spec.sound) sound.FirstHeaderPage(&out);
  while (th_encode_flushheader(encoder, &comment, &packet) > 0) ogg_stream_packetin(&video, &packet);
  // The flush keeps the frames off the page that ends the headers, as Ogg Theora requires.
  Drain(&video, &out, true);
  if (spec.sound) sound.OtherHeaderPages(&out);

  th_ycbcr_buffer planes;
  std::vector<uint8_t> storage[3];
  // In 4:2:0 both chroma planes have half the width and height: 24 x 16 for a 48 x 32 coded frame.
  for (int p = 0; p < 3; ++p) {
    planes[p].width = int(p ? info.frame_width / 2 : info.frame_width);
    planes[p].height = int(p ? info.frame_height / 2 : info.frame_height);
    planes[p].stride = planes[p].width;
    storage[p].resize(size_t(planes[p].width) * planes[p].height);
    planes[p].data = storage[p].data();
  }
  int64_t soundDone = 0;
  for (int i = 0; i < spec.frames; ++i) {
    FillPlanes(i, planes);
    th_encode_ycbcr_in(encoder, planes);
    // The flag on the last frame marks its packet as the end of the stream. The packet's bytes
    // belong to the encoder, and ogg_stream_packetin copies them before the next call.
    while (th_encode_packetout(encoder, i == spec.frames - 1, &packet) > 0)
      ogg_stream_packetin(&video, &packet);
    Drain(&video, &out, false);
    if (spec.sound) {
      // Counting from the start, instead of adding a rounded share per frame, loses no samples:
      // the last frame ends exactly at tone.Frames().
      int64_t until = tone.Frames() * (i + 1) / spec.frames;
      sound.Write(&tone.samples[size_t(soundDone)], int(until - soundDone), &out);
      soundDone = until;
    }
  }
  Drain(&video, &out, true);
  if (spec.sound) sound.Write(nullptr, 0, &out);
  ogg_stream_clear(&video);
  th_comment_clear(&comment);
  th_encode_free(encoder);
  th_info_clear(&info);
  return out;
}

namespace {

// Rewrites bytes of the identification header in a written clip's first page (and its checksum). False when
// the clip does not begin with a Theora header page.
template <typename Change>
bool ChangeTheoraIdentification(std::vector<uint8_t>* clip, Change change) {
  std::vector<uint8_t>& b = *clip;
  if (b.size() < 27 || b[26] != 1) return false;  // one lacing value: the header packet alone
  ogg_page page;
  page.header = b.data();
  page.header_len = 28;
  page.body = b.data() + 28;
  page.body_len = b[27];
  // The identification header: 0x80 "theora", version (3), sizes (10), offsets (2), then the rate.
  if (b.size() < size_t(28 + page.body_len) || page.body_len < 30 || page.body[0] != 0x80) return false;
  // The 30 bytes required above reach the end of the rate, the furthest field changed. The
  // checksum covers the body, so it is set after the change.
  change(page.body);
  ogg_page_checksum_set(&page);
  return true;
}

void PutBigEndian(unsigned char* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

}  // namespace

bool SetTheoraFrameRate(std::vector<uint8_t>* clip, uint32_t numerator, uint32_t denominator) {
  return ChangeTheoraIdentification(clip, [&](unsigned char* header) {
    PutBigEndian(header + 22, numerator, 4);
    PutBigEndian(header + 26, denominator, 4);
  });
}

// The 48 x 32 coded frame of a 40 x 24 clip is 3 x 2 in these units. The frame packets stay as
// encoded.
bool SetTheoraFrameBlocks(std::vector<uint8_t>* clip, uint16_t widthBlocks, uint16_t heightBlocks) {
  return ChangeTheoraIdentification(clip, [&](unsigned char* header) {
    PutBigEndian(header + 10, widthBlocks, 2);
    PutBigEndian(header + 12, heightBlocks, 2);
  });
}

}  // namespace test
