#pragma once
// Checks the codebooks of Vorbis setup headers before a decoder is given them. A codebook whose codeword
// lengths make no whole prefix code fails the decoder's set-up when the first packet is decoded; a second
// set-up (a seek after the failed read) then runs on the emptied codebooks and divides by zero. A codebook of
// dimension 0 divides by zero at once.

#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::audio {

// True when the packet is a setup header whose codebooks all read whole, with a dimension above 0 and
// codeword lengths that make a whole prefix code.
bool VorbisSetupCodebooksOk(const uint8_t* packet, size_t size);

// Follows the pages of an image and checks the setup header of each Vorbis stream as its pages pass, so a
// walk over the pages made for another reason checks the setups on the way.
class VorbisSetupScan {
 public:
  VorbisSetupScan();
  ~VorbisSetupScan();
  // One intact page, in file order.
  void Page(ogg_page& page);
  // False once a setup header failed.
  bool Ok() const { return ok_; }

 private:
  struct Stream;
  std::vector<std::unique_ptr<Stream>> streams_;
  bool ok_ = true;
};

// True when the setup header of every Vorbis stream in an Ogg image (from byte `from` on) passes
// VorbisSetupCodebooksOk (streams whose setup header is missing are left to the decoder, which refuses them).
bool VorbisImageSetupsOk(const std::vector<uint8_t>& image, size_t from = 0);

}  // namespace platform::audio
