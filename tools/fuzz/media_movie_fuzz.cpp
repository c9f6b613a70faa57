// Feeds one Ogg Theora movie image to the clip decoder: opened (sound track decoded), then a few frames
// decoded forwards and one behind, which starts the stream again.

#include <cstdint>
#include <vector>

#include "authoring/ogg_pages.h"
#include "fuzz_quiet.h"
#include "platform/movie/theora_clip.h"

using platform::movie::TheoraClip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunQuietly([&] {
    auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
    test::SetOggChecksums(bytes.get());  // mutations reach the decoders past the page check
    std::unique_ptr<TheoraClip> clip = TheoraClip::Open(bytes);
    if (!clip) return;
    std::vector<uint8_t> rgba;
    const int frames = std::min(clip->Info().frameCount, 8);
    for (int frame = 0; frame < frames; ++frame)
      if (!clip->DecodeTo(frame, &rgba)) break;
    clip->DecodeTo(0, &rgba);
  });
  return 0;
}
