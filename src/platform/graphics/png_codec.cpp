#include "platform/graphics/internal/png_codec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/graphics/internal/read_patch.h"
#include "platform/graphics/internal/row_growth.h"
#include "platform/graphics/internal/rows_shown.h"

namespace platform::graphics {
namespace {

// Passes of an interlaced file whose rows are all even ones: once they are complete, half the rows are.
constexpr int kEvenRowPasses = 6;

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The file's data as libpng reads it. When the file ends inside an IDAT chunk, that chunk's length is read
// as the bytes it still holds: libpng asks for image data in pieces of up to 8 KiB, and without this the
// piece the file ends in would never reach inflate (for flat art, hundreds of rows).
struct PngSource {
  const uint8_t* data;
  size_t size, pos;
  ReadPatch cutLength;
};

// Walks the chunk list up to the chunk the file ends in. False when a chunk before the image data claims
// more bytes than the file has left: no image data can follow it, and libpng would allocate and clear the
// claimed length (up to 2 GB) before finding that out.
bool ScanChunks(PngSource* source) {
  const uint8_t* data = source->data;
  bool imageData = false;
  for (size_t at = 8; at + 8 <= source->size;) {
    const size_t length = Be32(data + at), end = at + 12 + length;
    const bool idat = std::memcmp(data + at + 4, "IDAT", 4) == 0;
    imageData = imageData || idat;
    if (end <= source->size) {
      at = end;
      continue;
    }
    if (idat) source->cutLength.Set(at, uint32_t(std::min(length, source->size - at - 8)), 4, true);
    return imageData;
  }
  return true;
}

// Chunks of text and other data that no picture needs: skipped as they are read, never held.
constexpr png_byte kUnusedChunks[] = "tEXt\0zTXt\0iTXt\0sPLT\0pCAL\0sCAL\0eXIf";

void ReadFromMemory(png_structp png, png_bytep to, size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->size - source->pos) png_error(png, "the data ends");
  std::memcpy(to, source->data + source->pos, count);
  source->cutLength.Apply(to, source->pos, count);
  source->pos += count;
}

[[noreturn]] void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngQuiet(png_structp, png_const_charp) {}

// libpng's state, freed whichever way the decode leaves.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// The transforms libpng's simplified reader sets for 8-bit RGBA output, so that pictures keep the colours
// they have always had: palettes, low bit depths and tRNS expanded; grey made RGB; data without a gamma of
// its own taken as sRGB (16-bit data too, as viewers show it: the simplified reader would take that as
// linear light); the output sRGB-encoded, 16-bit scaled to 8; an opaque alpha added where the file has none.
int SetRgbaTransforms(png_structp png, png_infop info) {
  const png_byte colour = png_get_color_type(png, info);
  const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);
  if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  if (!alpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  return png_set_interlace_handling(png);
}

// How far a decode came: rows of a plain file, passes of an interlaced one.
struct PngProgress {
  png_uint_32 rows = 0;
  int passes = 0;
};

// Reads the rows: a plain file's pixels grow with its rows; an interlaced file needs the whole picture from
// its first pass. False when libpng stops on bad or missing data (`progress` says how far it came).
bool ReadPngRows(png_structp png, png_uint_32 w, png_uint_32 h, int passes, std::vector<uint8_t>* rgba,
                 PngProgress* progress) {
  const size_t rowBytes = size_t(w) * 4;
  if (setjmp(png_jmpbuf(png))) return false;
  if (passes > 1) rgba->resize(h * rowBytes);
  for (int pass = 0; pass < passes; ++pass, ++progress->passes) {
    for (png_uint_32 y = 0; y < h; ++y) {
      if (passes == 1) GrowToRows(rgba, y + 1, h, rowBytes);
      png_read_row(png, rgba->data() + y * rowBytes, nullptr);
      if (passes == 1) progress->rows = y + 1;
    }
  }
  return true;
}

// Whether a picture is shown after libpng stopped. A plain file keeps its rows decoded (its last row is whole
// when libpng stopped after it, only the end of the file missing) and the rest made transparent; an
// interlaced file holds every even row once its first six passes are complete, and nothing where its later
// passes did not come.
bool ShownAfterStop(png_structp png, png_uint_32 w, png_uint_32 h, int passes, const PngProgress& progress,
                    std::vector<uint8_t>* rgba) {
  if (passes > 1) return EnoughRowsToShow(progress.passes >= kEvenRowPasses ? h - h / 2 : 0, h);
  const bool lastWhole = png_get_current_row_number(png) > progress.rows;
  return ShowDecodedRows(rgba, progress.rows + (lastWhole ? 1 : 0), h, size_t(w) * 4);
}

bool ReadPngHeader(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_benign_errors(png, 1);
  png_read_info(png, info);
  return true;
}

bool ReadPngTransformed(png_structp png, png_infop info, int* passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  *passes = SetRgbaTransforms(png, info);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == size_t(png_get_image_width(png, info)) * 4;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, DecodedImage* out) {
  PngSource source{data, size, 0};
  if (!ScanChunks(&source)) return false;
  PngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngQuiet);
  if (!reader.png || !(reader.info = png_create_info_struct(reader.png))) return false;
  png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks,
                              int(sizeof kUnusedChunks / 5));
  png_set_read_fn(reader.png, &source, ReadFromMemory);
  int passes = 1;
  if (!ReadPngHeader(reader.png, reader.info)) return false;
  const png_uint_32 w = png_get_image_width(reader.png, reader.info),
                    h = png_get_image_height(reader.png, reader.info);
  if (!DecodableSize(w, h) || !ReadPngTransformed(reader.png, reader.info, &passes)) return false;
  PngProgress progress;
  if (!ReadPngRows(reader.png, w, h, passes, &out->rgba, &progress) &&
      !ShownAfterStop(reader.png, w, h, passes, progress, &out->rgba))
    return false;
  out->width = int(w);
  out->height = int(h);
  return true;
}

}  // namespace platform::graphics
