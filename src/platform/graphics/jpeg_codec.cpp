#include "platform/graphics/internal/jpeg_codec.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "platform/graphics/internal/row_growth.h"

namespace platform::graphics {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr) {}

// Warnings that the data ended early or is corrupt, where libjpeg would make up the missing part of the
// picture. Extraneous bytes before a marker are common in files that decode whole and stay a warning.
void OnDamageWarning(j_common_ptr info, int level) {
  if (level >= 0) return;
  switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
      OnError(info);
      break;
    default:
      break;
  }
}

// A decompressor destroyed whichever way the decode leaves: a return, a libjpeg error (which jumps back to
// the decode) or a refused allocation.
struct Decompressor {
  jpeg_decompress_struct info{};
  ErrorManager err;
  Decompressor() {
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    err.base.output_message = OnMessage;
    err.base.emit_message = OnDamageWarning;
  }
  ~Decompressor() { jpeg_destroy_decompress(&info); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
};

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, int maxSide, int64_t maxPixels, int* width, int* height,
                std::vector<uint8_t>* rgba) {
  Decompressor d;
  jpeg_decompress_struct& info = d.info;
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0 ||
      info.image_width > unsigned(maxSide) || info.image_height > unsigned(maxSide) ||
      int64_t(info.image_width) * info.image_height > maxPixels)
    return false;
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const size_t rowBytes = size_t(info.output_width) * 4, h = info.output_height;
  rgba->clear();
  while (info.output_scanline < h) {
    const size_t row = info.output_scanline;
    GrowToRows(rgba, std::min(h, row + 16), h, rowBytes);
    JSAMPROW at = rgba->data() + row * rowBytes;
    jpeg_read_scanlines(&info, &at, 1);
  }
  jpeg_finish_decompress(&info);
  *width = int(info.output_width);
  *height = int(h);
  return true;
}

bool EncodeJpeg(const uint8_t* rgba, int width, int height, int quality, std::vector<uint8_t>* out) {
  jpeg_compress_struct info;
  ErrorManager err;
  unsigned char* buffer = nullptr;
  unsigned long bufferSize = 0;
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.output_message = OnMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &bufferSize);
  info.image_width = unsigned(width);
  info.image_height = unsigned(height);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(rgba) + size_t(info.next_scanline) * width * 4;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  out->assign(buffer, buffer + bufferSize);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return true;
}

bool WriteJpegFile(const std::string& path, const uint8_t* rgba, int width, int height, int quality) {
  std::vector<uint8_t> bytes;
  if (!rgba || width <= 0 || height <= 0 || !EncodeJpeg(rgba, width, height, quality, &bytes)) return false;
  const std::string temp = path + ".tmp";
  // A link standing at the temporary name is not followed: the write stays where the path was checked.
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  if (close(fd) != 0 || done < bytes.size()) {
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

}  // namespace platform::graphics
