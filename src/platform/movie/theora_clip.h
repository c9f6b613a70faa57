#pragma once
// An Ogg Theora movie in memory: its picture decoded frame by frame into RGBA, and its Vorbis sound track
// (when it has one) decoded whole at open.

#include <theora/theoradec.h>

#include <memory>
#include <vector>

#include "platform/audio/pcm_source.h"
#include "platform/movie/ogg_pages.h"

namespace platform::movie {

struct MovieInfo {
  int width = 0;  // picture size
  int height = 0;
  int64_t frameTimeUs = 0;
  int frameCount = 0;
};

class TheoraClip {
 public:
  // Null unless the image is an Ogg file with a readable Theora stream.
  static std::unique_ptr<TheoraClip> Open(FileImage image);
  ~TheoraClip();

  const MovieInfo& Info() const { return info_; }
  // Decodes up to `frame` (from the top again when it lies behind) and converts it into `rgba`
  // (width x height x 4). False when the stream has no such frame.
  bool DecodeTo(int frame, std::vector<uint8_t>* rgba);
  int DecodedFrame() const { return decoded_; }

  const audio::PcmBuffer& Sound() const { return sound_; }  // null without a sound track
  const audio::PcmFormat& SoundFormat() const { return soundFormat_; }

 private:
  TheoraClip(FileImage image, int videoSerial);
  // Back to the first frame: headers read again and checked, a fresh decoder. False for headers that cannot
  // be read or sizes the clip refuses (checked before the decoder allocates its frames).
  bool StartVideo();
  void FreeDecoder();
  void DecodeSound(int serial);

  FileImage image_;
  OggPacketReader packets_;
  th_info thInfo_{};
  th_comment thComment_{};
  th_setup_info* setup_ = nullptr;
  th_dec_ctx* decoder_ = nullptr;
  MovieInfo info_;
  int decoded_ = -1;
  bool picture_ = false;  // a frame has decoded since the start: the decoder's planes hold a picture
  audio::PcmBuffer sound_;
  audio::PcmFormat soundFormat_;
};

// Converts a decoded frame's picture region to RGBA (BT.601).
void ConvertYCbCrToRgba(const th_ycbcr_buffer planes, const th_info& info, uint8_t* rgba);

}  // namespace platform::movie
