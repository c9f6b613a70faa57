/*
 * Finds the first Theora and Vorbis streams of a file image and decodes them in two different
 * ways. Open counts the video packets in one full pass, restarts the decoder, and then turns the
 * whole sound track into 16-bit samples. Pictures come later, on demand: DecodeTo moves the
 * decoder forward packet by packet and converts only the frame asked for. Theora frames build on
 * earlier ones, so going back means StartVideo and decoding again from the top.
 */
#include "platform/movie/theora_clip.h"

#include <vorbis/codec.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/vorbis_setup_check.h"

namespace platform::movie {
namespace {

// Keeps one RGBA picture within 4096 x 4096 x 4 bytes, 64 MiB.
constexpr int MAX_SIDE = 4096;
// The largest coded frame side: the largest picture with its offset (at most 255), in whole 16-pixel blocks.
constexpr uint32_t MAX_FRAME_SIDE = MAX_SIDE + 256;
// At most an hour a frame: with the frame count bounded by the file, the length fits in microseconds.
constexpr int64_t MAX_FRAME_TIME_US = int64_t(3600) * 1000000;

bool StartsWith(const ogg_page& page, const char* magic, size_t n) {
  return page.body_len >= long(n) && std::memcmp(page.body, magic, n) == 0;
}

// The serial numbers of the first Theora and first Vorbis streams (-1 when absent).
void FindStreams(const FileImage& image, int* video, int* sound) {
  *video = *sound = -1;
  OggPageReader pages(image);
  ogg_page page;
  while (pages.Next(&page)) {
    if (!ogg_page_bos(&page)) {
      // Stops only once video is known; until then the search goes on through the rest of the
      // file.
      if (*video >= 0) break;  // the first pages of every stream come first
      continue;
    }
    if (*video < 0 && StartsWith(page, "\x80theora", 7)) *video = ogg_page_serialno(&page);
    if (*sound < 0 && StartsWith(page, "\x01vorbis", 7)) *sound = ogg_page_serialno(&page);
  }
}

// The sizes and rate a clip needs before a decoder is made for it: the decoder allocates its frames at the
// header's frame size.
bool HeaderUsable(const th_info& ti) {
  // The frame is the coded area in 16-pixel blocks and the picture a window inside it: 1920 x 1080
  // is coded as 1920 x 1088. ConvertYCbCrToRgba relies on the window lying within the frame, and
  // Open divides by the numerator.
  return ti.frame_width <= MAX_FRAME_SIDE && ti.frame_height <= MAX_FRAME_SIDE && ti.pic_width >= 1 &&
         ti.pic_height >= 1 && ti.pic_width <= MAX_SIDE && ti.pic_height <= MAX_SIDE &&
         ti.pic_x + ti.pic_width <= ti.frame_width && ti.pic_y + ti.pic_height <= ti.frame_height &&
         ti.fps_numerator != 0 && ti.fps_denominator != 0 && ti.pixel_fmt != TH_PF_RSVD;
}

// Clamping comes first because decoded samples can pass full scale: 1.5 gives 32767, not a value
// outside int16_t.
int16_t ToInt16(float v) { return int16_t(std::clamp(v, -1.0f, 1.0f) * 32767.0f); }

}  // namespace

TheoraClip::TheoraClip(FileImage image, int videoSerial) : image_(image), packets_(image, videoSerial) {}

TheoraClip::~TheoraClip() { FreeDecoder(); }

// Leaves both pointers null, so StartVideo can fail part-way and the destructor can still call
// this again.
void TheoraClip::FreeDecoder() {
  if (decoder_) th_decode_free(decoder_);
  if (setup_) th_setup_free(setup_);
  th_comment_clear(&thComment_);
  th_info_clear(&thInfo_);
  decoder_ = nullptr;
  setup_ = nullptr;
}

bool TheoraClip::StartVideo() {
  FreeDecoder();
  packets_.Rewind();
  th_info_init(&thInfo_);
  th_comment_init(&thComment_);
  // No frame is decoded yet, so the next data packet is frame 0.
  decoded_ = -1;
  picture_ = false;
  ogg_packet packet;
  for (int i = 0; i < 3; ++i) {
    if (!packets_.Next(&packet) || th_decode_headerin(&thInfo_, &thComment_, &setup_, &packet) <= 0)
      return false;
  }
  if (!HeaderUsable(thInfo_)) return false;
  decoder_ = th_decode_alloc(&thInfo_, setup_);
  return decoder_ != nullptr;
}

std::unique_ptr<TheoraClip> TheoraClip::Open(FileImage image) {
  if (!image) return nullptr;
  int video = -1;
  int sound = -1;
  FindStreams(image, &video, &sound);
  if (video < 0) return nullptr;
  std::unique_ptr<TheoraClip> clip(new TheoraClip(image, video));
  if (!clip->StartVideo()) return nullptr;
  const th_info& ti = clip->thInfo_;
  // Every data packet is one frame (repeated frames are empty packets).
  int frames = 0;
  ogg_packet packet;
  while (clip->packets_.Next(&packet)) ++frames;
  // Counting ran the packets to their end, so the stream starts over. The restart refills the same
  // thInfo_ that ti refers to.
  if (frames <= 0 || !clip->StartVideo()) return nullptr;
  // Frame time is the inverse of the rate, rounded down: 30000/1001 frames a second gives 33366
  // microseconds.
  clip->info_ = {
      int(ti.pic_width), int(ti.pic_height),
      std::clamp<int64_t>(int64_t(1000000) * ti.fps_denominator / ti.fps_numerator, 1, MAX_FRAME_TIME_US),
      frames};
  if (sound >= 0) clip->DecodeSound(sound);
  return clip;
}

bool TheoraClip::DecodeTo(int frame, std::vector<uint8_t>* rgba) {
  if (frame < 0 || frame >= info_.frameCount) return false;
  // With frame 10 decoded, asking for 12 reads two packets, asking for 10 only converts again, and
  // asking for 5 restarts and reads six.
  if (frame < decoded_ || !decoder_) {
    if (!StartVideo()) return false;
  }
  ogg_packet packet;
  while (decoded_ < frame) {
    if (!packets_.Next(&packet)) return false;
    ogg_int64_t granule = 0;
    // A damaged packet leaves the last picture; before the first good one there is none to give out.
    if (th_decode_packetin(decoder_, &packet, &granule) == 0) picture_ = true;
    // Counts damaged and repeated frames too, to stay in step with the packet count made in Open.
    ++decoded_;
  }
  th_ycbcr_buffer planes;
  if (!picture_ || th_decode_ycbcr_out(decoder_, planes) != 0) return false;
  rgba->resize(size_t(info_.width) * info_.height * 4);
  ConvertYCbCrToRgba(planes, thInfo_, rgba->data());
  return true;
}

// Reads the file with a packet reader of its own, so the video's position is untouched. On
// unusable headers or no samples, sound_ stays null and the clip plays as one without sound.
void TheoraClip::DecodeSound(int serial) {
  OggPacketReader packets(image_, serial);
  vorbis_info vi;
  vorbis_comment vc;
  vorbis_info_init(&vi);
  vorbis_comment_init(&vc);
  ogg_packet packet;
  bool headers = true;
  for (int i = 0; i < 3 && headers; ++i) {
    // The third header carries the codebooks, which are checked before libvorbis parses them.
    headers = packets.Next(&packet) &&
              (i < 2 || audio::VorbisSetupCodebooksOk(packet.packet, size_t(packet.bytes))) &&
              vorbis_synthesis_headerin(&vi, &vc, &packet) == 0;
  }
  if (headers && vi.channels >= 1 && vi.channels <= 2 && vi.rate > 0 && vi.rate <= 384000) {
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_synthesis_init(&dsp, &vi);
    vorbis_block_init(&dsp, &block);
    auto pcm = std::make_shared<std::vector<int16_t>>();
    // The limit is tested between packets, so the last packet may carry the total a little past
    // it.
    while (packets.Next(&packet) && int64_t(pcm->size()) < audio::MAX_DECODED_SAMPLES) {
      if (vorbis_synthesis(&block, &packet) == 0) vorbis_synthesis_blockin(&dsp, &block);
      float** out;
      int n;
      while ((n = vorbis_synthesis_pcmout(&dsp, &out)) > 0) {
        for (int i = 0; i < n; ++i) {
          for (int c = 0; c < vi.channels; ++c) pcm->push_back(ToInt16(out[c][i]));
        }
        // Marks the samples as taken; without this, pcmout would return the same ones again and
        // the loop would not end.
        vorbis_synthesis_read(&dsp, n);
      }
    }
    if (!pcm->empty()) {
      // Length is in samples per channel: 96000 stereo values make 48000. It must be taken before
      // pcm is moved away.
      soundFormat_ = {vi.channels, int(vi.rate), int64_t(pcm->size()) / vi.channels};
      sound_ = std::move(pcm);
    }
    // The block goes before the dsp state it was made from, and vi last, since the dsp state
    // refers to it.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
  }
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
}

void ConvertYCbCrToRgba(const th_ycbcr_buffer planes, const th_info& info, uint8_t* rgba) {
  // 4:2:0 halves the colour planes both ways, 4:2:2 only in width, 4:4:4 not at all.
  int xShift = info.pixel_fmt == TH_PF_444 ? 0 : 1;
  int yShift = info.pixel_fmt == TH_PF_420 ? 1 : 0;
  for (uint32_t y = 0; y < info.pic_height; ++y) {
    // The picture offset is added before halving, so that colour samples line up with brightness
    // when the offset is odd.
    int fy = int(info.pic_y + y);
    const uint8_t* yRow = planes[0].data + ptrdiff_t(fy) * planes[0].stride;
    const uint8_t* cbRow = planes[1].data + ptrdiff_t(fy >> yShift) * planes[1].stride;
    const uint8_t* crRow = planes[2].data + ptrdiff_t(fy >> yShift) * planes[2].stride;
    for (uint32_t x = 0; x < info.pic_width; ++x) {
      int fx = int(info.pic_x + x);
      // Fixed point with 8 fraction bits; the 128 added below rounds. White, Y 235 with neutral
      // colour, gives (298 * 219 + 128) >> 8 = 255, and Y 16 gives 0.
      int c = 298 * (yRow[fx] - 16);
      int d = cbRow[fx >> xShift] - 128;
      int e = crRow[fx >> xShift] - 128;
      uint8_t* p = rgba + (size_t(y) * info.pic_width + x) * 4;
      p[0] = uint8_t(std::clamp((c + 409 * e + 128) >> 8, 0, 255));
      p[1] = uint8_t(std::clamp((c - 100 * d - 208 * e + 128) >> 8, 0, 255));
      p[2] = uint8_t(std::clamp((c + 516 * d + 128) >> 8, 0, 255));
      p[3] = 255;
    }
  }
}

}  // namespace platform::movie
