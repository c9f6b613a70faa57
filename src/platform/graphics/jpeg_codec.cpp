#include "platform/graphics/internal/jpeg_codec.h"

#include <fcntl.h>
#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "platform/graphics/internal/partial_rows.h"
#include "platform/graphics/internal/row_growth.h"
#include "platform/graphics/internal/rows_shown.h"

namespace platform::graphics {
namespace {

// Where the data of a decode ended, told by libjpeg's warnings.
struct DataEnd {
  bool multiScan = false;  // progressive (or sequential with several scans): decoded whole before output
  bool ended = false;      // the bytes ran out (libjpeg then supplies an end marker)
  bool weighed = false;    // what had arrived when the data ended was weighed
  int64_t rowsHeld = -1;   // the rows decoded from the data present, when it ended before the picture did
};

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  DataEnd end;  // of decodes only
};

void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr) {}

// The rows decoded from the data that arrived before it ended in the scan being read: those of the bands
// (iMCU rows) read whole, pictures being decoded at full scale, a band max_v_samp_factor blocks high. The
// last row of those bands is left out where colours sampled at a lower height are smoothed into it from
// the band below, which the data did not hold.
int64_t RowsArrived(const jpeg_decompress_struct& info) {
  // Arithmetic decoding reads two bytes past what it decodes: an end within the scan's last band can be
  // that of a whole scan without its end marker.
  if (info.arith_code && info.input_iMCU_row + 1 >= info.total_iMCU_rows) return info.image_height;
  const int64_t rows = int64_t(info.input_iMCU_row) * info.max_v_samp_factor * DCTSIZE;
  bool sampledLower = false;
  for (int c = 0; c < info.num_components; ++c)
    sampledLower = sampledLower || info.comp_info[c].v_samp_factor < info.max_v_samp_factor;
  return std::max<int64_t>(0, std::min<int64_t>(rows, info.image_height) - (sampledLower ? 1 : 0));
}

// libjpeg warns and carries on where data is damaged: a bad code or a lost restart marker spoils a band, and
// where the data ends early it fills the rest. A file of several scans whose data ends after its first scan
// is shown as decoded (the later ones only refine the picture); otherwise the rows past where the data ended
// are left out, and the decode stops at once when fewer than half of the rows had arrived (a file of several
// scans is then decoded without smoothing its blocks into the missing ones). Huffman decoding reads ahead,
// so its data ended where it first lacks bits at the end marker (the file's own, or the one libjpeg supplies
// when the bytes run out): a file that runs out only in the look-ahead (a whole picture without its end
// marker) stays whole. Arithmetic decoding is given zeros past a marker and never lacks bits: its data ended
// where the bytes ran out, and one ending at its own end marker cannot be told from a whole picture.
void OnWarning(j_common_ptr common, int level) {
  if (level >= 0) return;
  DataEnd& end = reinterpret_cast<ErrorManager*>(common->err)->end;
  auto& info = *reinterpret_cast<j_decompress_ptr>(common);
  const int code = common->err->msg_code;
  bool ends = false;
  if (code == JWRN_JPEG_EOF) {
    ends = info.arith_code && !end.ended;
    end.ended = true;
  } else if (code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC) {
    ends = info.unread_marker == JPEG_EOI;
  }
  if (!ends || end.weighed) return;
  end.weighed = true;
  if (end.multiScan && info.input_scan_number > 1) return;
  end.rowsHeld = RowsArrived(info);
  if (!EnoughRowsToShow(end.rowsHeld, info.image_height)) OnError(common);
  info.do_block_smoothing = FALSE;
}

// The bytes of a JPEG file before a marker segment that its data ends within. libjpeg would read the
// segment's missing bytes from the end marker it supplies and fail on the table or scan header they make,
// where a file cut between the scans of a progressive picture shows the scans before the cut.
size_t BeforeCutSegment(const uint8_t* data, size_t size) {
  size_t at = 2;  // past the start marker
  while (at < size) {
    const auto* mark = static_cast<const uint8_t*>(std::memchr(data + at, 0xFF, size - at));
    if (!mark || mark + 1 >= data + size) return size;
    const size_t i = size_t(mark - data);
    const uint8_t code = data[i + 1];
    if (code == JPEG_EOI) return size;
    // Stuffed bytes and fill within the coded data, and the markers without a segment.
    if (code == 0x00 || code == 0xFF || code == 0x01 || (code >= JPEG_RST0 && code <= JPEG_RST0 + 7)) {
      at = i + 1;
      continue;
    }
    if (i + 4 > size || i + 2 + (size_t(data[i + 2]) << 8 | data[i + 3]) > size) return i;
    at = i + 2 + (size_t(data[i + 2]) << 8 | data[i + 3]);
  }
  return size;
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
    err.base.emit_message = OnWarning;
  }
  ~Decompressor() { jpeg_destroy_decompress(&info); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
};

// A row of four inks a pixel made RGBA in place. Files with the Adobe marker hold the inks inverted (255 for
// no ink), as the common image editors write them; others hold them as they stand.
void InksToRgba(uint8_t* row, size_t width, bool inverted) {
  for (uint8_t* p = row; p < row + width * 4; p += 4) {
    int ink[4] = {p[0], p[1], p[2], p[3]};
    if (!inverted)
      for (int& v : ink) v = 255 - v;
    for (int i = 0; i < 3; ++i) p[i] = uint8_t((ink[i] * ink[3] + 127) / 255);
    p[3] = 255;
  }
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, int maxSide, int64_t maxPixels, int* width, int* height,
                std::vector<uint8_t>* rgba) {
  Decompressor d;
  jpeg_decompress_struct& info = d.info;
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(BeforeCutSegment(data, size)));
  // Data that ends within the headers ends before any row.
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || d.err.end.ended || info.image_width == 0 ||
      info.image_height == 0 || info.image_width > unsigned(maxSide) ||
      info.image_height > unsigned(maxSide) || int64_t(info.image_width) * info.image_height > maxPixels)
    return false;
  d.err.end.multiScan = jpeg_has_multiple_scans(&info);
  const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = inks ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const size_t rowBytes = size_t(info.output_width) * 4, h = info.output_height;
  rgba->clear();
  const int64_t& held = d.err.end.rowsHeld;
  while (info.output_scanline < h && (held < 0 || int64_t(info.output_scanline) < held)) {
    const size_t row = info.output_scanline;
    GrowToRows(rgba, std::min(h, row + 16), h, rowBytes);
    JSAMPROW at = rgba->data() + row * rowBytes;
    jpeg_read_scanlines(&info, &at, 1);
    if (inks) InksToRgba(at, info.output_width, info.saw_Adobe_marker);
  }
  // Data that ended early: the rows past it stay transparent.
  if (held >= 0)
    ShowDecodedRows(rgba, std::min(size_t(held), h), h, rowBytes);
  else
    jpeg_finish_decompress(&info);
  *width = int(info.output_width);
  *height = int(h);
  return true;
}

bool EncodeJpeg(const uint8_t* samples, int width, int height, int quality, std::vector<uint8_t>* out,
                const JpegForm& form) {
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
  const bool inks = form.inks != JpegInks::kRgb;
  info.in_color_space = inks ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_set_defaults(&info);
  if (inks) {
    jpeg_set_colorspace(&info, form.inks == JpegInks::kYcck ? JCS_YCCK : JCS_CMYK);
    info.write_Adobe_marker = form.adobeMarker ? TRUE : FALSE;
  }
  jpeg_set_quality(&info, quality, TRUE);
  if (form.progressive) jpeg_simple_progression(&info);
  info.arith_code = form.arithmetic ? TRUE : FALSE;
  info.restart_in_rows = std::max(form.restartRows, 0);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(samples) + size_t(info.next_scanline) * width * 4;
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
