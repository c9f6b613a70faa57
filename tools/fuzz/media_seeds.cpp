// Writes the seed inputs of the media harnesses, made by the fixture writers:
//   media_seeds OUT  ->  OUT/sound, OUT/smf, OUT/image, OUT/movie
// Seeds are small, so that the fuzzer mutates headers and tables more than long stretches of payload.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "authoring/image_writers.h"
#include "authoring/movie_writer.h"
#include "authoring/run_length_bmp_writer.h"
#include "authoring/smf_writer.h"
#include "authoring/sound_writers.h"
#include "platform/graphics/internal/jpeg_codec.h"
#include "platform/png_file.h"
#include "seed_writer.h"

namespace fs = std::filesystem;

namespace {

// Reads to the end of the stream in binary mode, so no line ends are changed. A file that does not
// open gives an empty vector, not an error.
std::vector<uint8_t> ReadBack(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The head of each media seed is empty because the media harnesses take the whole input as the
// file image, with no selector byte in front.
void WriteSoundSeeds(const fs::path& out) {
  const test::PcmClip mono = test::MakeSweep(1, 22050, 2000);
  const test::PcmClip stereo = test::MakeSweep(2, 48000, 3000);
  // The loop tags stay inside the clip: start 100 plus length 500 ends at 600, below the 2000
  // asked for above.
  fuzz::SaveSeed(out, "vorbis_mono.ogg", {},
                 test::EncodeOggVorbis(mono, {"LOOPSTART=100", "LOOPLENGTH=500"}, 0.0f));
  fuzz::SaveSeed(out, "vorbis_stereo.ogg", {}, test::EncodeOggVorbis(stereo));
  fuzz::SaveSeed(out, "opus.ogg", {}, test::EncodeOggOpus(stereo, {"LOOPSTART=10"}));
  fuzz::SaveSeed(out, "loop.wav", {}, test::MakeWav(mono, 100, 900));
  fuzz::SaveSeed(out, "plain.wav", {}, test::MakeWav(test::MakeSweep(2, 8000, 64)));
}

void WriteSmfSeeds(const fs::path& out) {
  test::SmfTrack conductor;
  // Tempo is in microseconds per quarter note: 500000 is 120 beats a minute, and 250000 doubles
  // that to 240 from tick 96.
  conductor.Tempo(0, 500000).Tempo(96, 250000);
  test::SmfTrack notes;
  // Channels count from 0, so 9 is the General MIDI percussion channel. The raw message 0xB0 is a
  // control change of controller 111 on channel 0.
  notes.Program(0, 0, 5).Note(0, 0, 60, 100, 48).Note(48, 9, 38, 90, 24).Message(60, {0xB0, 111, 0});
  // 0xE0 is a pitch bend with the low seven bits first: 0 + 64 * 128 = 8192, the centre position.
  notes.Message(70, {0xE0, 0, 64}).End(200);
  fuzz::SaveSeed(out, "format0.mid", {}, test::WriteSmf(0, 96, {notes}));
  fuzz::SaveSeed(out, "format1.mid", {}, test::WriteSmf(1, 480, {conductor, notes}, true));
  // A division with its top bit set counts SMPTE time: the high byte 0xE7 is -25, for 25 frames a
  // second, and the low byte 0x28 is 40 ticks a frame. That makes 1000 ticks a second, so the
  // track's end at tick 200 falls at 0.2 s.
  fuzz::SaveSeed(out, "smpte.mid", {}, test::WriteSmf(0, 0xE728, {notes}));
}

void WriteImageSeeds(const fs::path& out) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 6 * 4; ++i)
    pixels.insert(pixels.end(), {uint8_t(i * 10), uint8_t(255 - i), 40, uint8_t(i * 7)});
  // The PNG writer takes a path, so the image goes through a temporary file. The remove below also
  // runs after a failed write; a file that is not there is no error for it.
  const fs::path png = fs::temp_directory_path() / "media_seeds.png";
  if (platform::WritePngFile(png.string(), pixels.data(), 6, 4))
    fuzz::SaveSeed(out, "rgba.png", {}, ReadBack(png));
  fs::remove(png);
  std::vector<uint8_t> jpeg;
  if (platform::graphics::EncodeJpeg(pixels.data(), 6, 4, 80, &jpeg))
    fuzz::SaveSeed(out, "rgb.jpg", {}, jpeg);
  fuzz::SaveSeed(out, "rgb.bmp", {}, test::EncodeBmp(pixels, 6, 4));
  fuzz::SaveSeed(out, "rgba.tif", {}, test::EncodeTiff(pixels, 6, 4));
  // One row per strip splits the four rows into four strips. The tiled seeds below do the reverse:
  // a tile of side 16 is larger than the 6 x 4 image, so part of it lies outside the picture.
  fuzz::SaveSeed(out, "strips.tif", {}, test::EncodeTiff(pixels, 6, 4, {.rowsPerStrip = 1}));
  fuzz::SaveSeed(out, "tiles.tif", {}, test::EncodeTiff(pixels, 6, 4, {.tileSide = 16}));
  fuzz::SaveSeed(out, "tiles16.tif", {},
                 test::EncodeTiff(pixels, 6, 4, {.tileSide = 16, .bits = 16, .associated = true}));
  // Runs, pixels as they stand, a delta and the ends of a line and of the bitmap.
  fuzz::SaveSeed(
      out, "rle8.bmp", {},
      test::EncodeRunLengthBmp(8, 6, 4, {3, 1, 0, 3, 2, 0, 1, 0, 0, 0, 6, 2, 0, 0, 0, 2, 1, 1, 4, 0, 0, 1},
                               {0x102030, 0xC89664, 0x0000FF}));
  // In four-bit data a byte holds two pixels. 6, 0x12 draws 1 2 1 2 1 2 and 0, 0 ends the line. 0,
  // 3 announces three literal pixels, 2 1 0, packed in two bytes, so no padding is needed. The
  // delta 0, 2, 2, 1 moves from column 3 to 5 and up one row, where one pixel of colour 1 reaches
  // the width of 6; 0, 1 ends the bitmap.
  fuzz::SaveSeed(
      out, "rle4.bmp", {},
      test::EncodeRunLengthBmp(4, 6, 4, {6, 0x12, 0, 0, 0, 3, 0x21, 0x00, 0, 2, 2, 1, 1, 0x11, 0, 1},
                               {0x102030, 0xC89664, 0x0000FF}));
}

void WriteMovieSeeds(const fs::path& out) {
  test::MovieClipSpec silent;
  silent.width = 16;
  silent.height = 16;
  silent.frames = 3;
  fuzz::SaveSeed(out, "silent.ogv", {}, test::EncodeTheoraClip(silent));
  test::MovieClipSpec sound = silent;
  // 24 is not a multiple of Theora's 16-pixel macroblock, so the coded frame is 32 wide and the
  // picture covers only part of it.
  sound.width = 24;
  sound.sound = true;
  sound.soundRate = 8000;
  fuzz::SaveSeed(out, "sound.ogv", {}, test::EncodeTheoraClip(sound));
}

}  // namespace

int main(int argc, char** argv) {
  return fuzz::RunSeedWriter(argc, argv, "media_seeds",
                             {{"sound", WriteSoundSeeds},
                              {"smf", WriteSmfSeeds},
                              {"image", WriteImageSeeds},
                              {"movie", WriteMovieSeeds}});
}
