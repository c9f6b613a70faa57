#pragma once
// JPEG decoding and encoding through libjpeg, with errors turned into a false result.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::graphics {

// Refuses images with a side above maxSide or more than maxPixels pixels. A picture whose data is damaged
// part-way is decoded as libjpeg decodes it (spoilt bands, the rows past the data's end grey), unless the
// data ended before half of its rows (the first scan of a progressive file) had arrived: then refused.
// CMYK and YCCK pictures are converted to RGB.
bool DecodeJpeg(const uint8_t* data, size_t size, int maxSide, int64_t maxPixels, int* width, int* height,
                std::vector<uint8_t>* rgba);

// The kinds of file EncodeJpeg writes beside the plain one the runtime saves, for test pictures of the
// kinds other encoders write.
enum class JpegInks { kRgb, kCmyk, kYcck };
struct JpegForm {
  bool progressive = false;
  bool arithmetic = false;         // arithmetic coding instead of Huffman's
  int restartRows = 0;             // a restart marker after every this many MCU rows (0: none)
  JpegInks inks = JpegInks::kRgb;  // kCmyk, kYcck: the samples are four inks a pixel, stored as they stand
  bool adobeMarker = true;         // whether the four-ink forms carry the Adobe colour-transform marker
};

// `samples` holds RGBA rows (alpha dropped), or ink rows for the four-ink forms.
bool EncodeJpeg(const uint8_t* samples, int width, int height, int quality, std::vector<uint8_t>* out,
                const JpegForm& form = {});
// JPEG file of RGBA rows (alpha dropped), through a temporary file renamed over the target.
bool WriteJpegFile(const std::string& path, const uint8_t* rgba, int width, int height, int quality);

}  // namespace platform::graphics
