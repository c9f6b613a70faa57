// Feeds one sound file image to the decoder layer: the Ogg page check, then the decoder picked by content
// (Ogg Vorbis, Ogg Opus, RIFF WAV), decoded whole and read again after a seek.

#include <cstdint>
#include <vector>

#include "authoring/ogg_pages.h"
#include "fuzz_quiet.h"
#include "platform/audio/ogg_check.h"
#include "platform/audio/pcm_source.h"

using namespace platform::audio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunQuietly([&] {
    auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
    test::SetOggChecksums(bytes.get());  // mutations reach the decoders past the page check
    IsWholeOggImage(*bytes);
    FileLoopInfo loop;
    std::unique_ptr<PcmSource> decoder = OpenPcmDecoder(bytes, &loop);
    if (!decoder) return;
    PcmFormat format;
    DecodeAll(*decoder, &format);
    const int64_t frames = decoder->Format().frames;
    if (decoder->Seek(frames / 2)) {
      std::vector<int16_t> out(4096 * 2);
      decoder->Read(out.data(), 4096);
    }
  });
  return 0;
}
