#pragma once
// Writer of small Ogg Theora movies for fixtures: every frame is one flat colour, optionally with a Vorbis
// sound track (a sine) of the movie's length.

#include <array>
#include <cstdint>
#include <vector>

namespace test {

struct MovieClipSpec {
  int width = 40;  // picture size (the coded frame is rounded up to 16)
  int height = 24;
  int fpsNumerator = 10;
  int fpsDenominator = 1;
  int frames = 12;
  bool sound = false;
  int soundRate = 44100;
};

// The RGB colour of frame `index`: far apart from its neighbours.
std::array<uint8_t, 3> MovieFrameColour(int index);

std::vector<uint8_t> EncodeTheoraClip(const MovieClipSpec& spec);

// Rewrites the frame rate in a written clip's first page (and its checksum): for rates the encoder is
// slow to encode at. False when the clip does not begin with a Theora header page.
bool SetTheoraFrameRate(std::vector<uint8_t>* clip, uint32_t numerator, uint32_t denominator);
// Rewrites the coded frame size (in blocks of 16 pixels) the same way; the picture size stays.
bool SetTheoraFrameBlocks(std::vector<uint8_t>* clip, uint16_t widthBlocks, uint16_t heightBlocks);

}  // namespace test
