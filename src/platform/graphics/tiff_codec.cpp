#include "platform/graphics/internal/tiff_codec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <vector>

#include "platform/graphics/internal/partial_rows.h"
#include "platform/graphics/internal/picture_orientation.h"
#include "platform/graphics/internal/straight_alpha.h"
#include "platform/graphics/internal/tiff_cut_strile.h"
#include "platform/graphics/internal/tiff_directory.h"
#include "platform/graphics/internal/tiff_reports.h"
#include "platform/graphics/internal/tiff_rgba_units.h"
#include "platform/graphics/internal/tiff_sample_tiles.h"
#include "platform/graphics/internal/tiff_scanlines.h"

namespace platform::graphics {
namespace {

// libtiff reads through these over a memory buffer, with the byte count of a strip the file ends in cut to
// the bytes present; or it is handed the buffer as a map (`mapped`), through which it reads each strip and
// tile whole, and refuses one whose data runs past the file's end. What libtiff reports on the handle is
// counted in `reports`.
struct TiffSource {
  const uint8_t* data;
  size_t size;
  toff_t pos;
  ReadPatch cutCount;
  bool mapped;
  TiffReports* reports;
};

tsize_t TiffRead(thandle_t h, tdata_t buf, tsize_t n) {
  auto* s = static_cast<TiffSource*>(h);
  if (s->pos >= s->size) return 0;
  size_t count = std::min<size_t>(size_t(n), s->size - s->pos);
  std::memcpy(buf, s->data + s->pos, count);
  s->cutCount.Apply(static_cast<uint8_t*>(buf), size_t(s->pos), count);
  s->pos += count;
  return tsize_t(count);
}
tsize_t TiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<TiffSource*>(h);
  toff_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
  s->pos = base + off;
  return s->pos;
}
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<TiffSource*>(h)->size; }
int TiffMap(thandle_t h, tdata_t* base, toff_t* size) {
  auto* s = static_cast<TiffSource*>(h);
  if (!s->mapped) return 0;
  *base = const_cast<uint8_t*>(s->data);
  *size = s->size;
  return 1;
}
void TiffUnmap(thandle_t, tdata_t, toff_t) {}
void TiffQuiet(const char*, const char*, va_list) {}
int CountReport(TIFF*, void* reports, const char*, const char*, va_list) {
  ++static_cast<TiffReports*>(reports)->count;
  return 1;  // handled: libtiff's global handlers are not called
}

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;
struct TiffOptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// A handle on `source` whose warnings and errors are counted in its reports.
TiffHandle OpenTiff(TiffSource* source) {
  std::unique_ptr<TIFFOpenOptions, TiffOptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) throw std::bad_alloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), CountReport, source->reports);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), CountReport, source->reports);
  return TiffHandle(TIFFClientOpenExt("memory", source->mapped ? "r" : "rm", source, TiffRead, TiffWrite,
                                      TiffSeek, TiffClose, TiffSize, TiffMap, TiffUnmap, options.get()));
}

// libtiff's global handlers silenced once, for any message it gives outside a handle's own handlers.
void QuietGlobalHandlers() {
  static const bool quiet = (TIFFSetErrorHandler(TiffQuiet), TIFFSetWarningHandler(TiffQuiet), true);
  (void)quiet;
}

// Whether the file calls itself a palette image but libtiff lost its colour map (one that cannot be read is
// ignored, and an 8-bit palette image without one is taken as grey).
bool ColourMapLost(TIFF* tif, const uint8_t* data, size_t size) {
  const TiffDirectory directory(data, size);
  if (directory.Value(directory.Find(TIFFTAG_PHOTOMETRIC), 0) != PHOTOMETRIC_PALETTE) return false;
  uint16_t photometric = 0;
  uint16_t *r, *g, *b;
  return !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_PALETTE ||
         !TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b);
}

// libtiff's RGBA reader, ended whichever way the decode leaves.
struct TiffRgbaReader {
  TIFFRGBAImage image{};
  bool begun = false;
  ~TiffRgbaReader() {
    if (begun) TIFFRGBAImageEnd(&image);
  }
};

// libtiff's RGBA reader premultiplies alpha that the file calls unassociated, while the picture's pixels keep
// straight alpha: the reader is told such alpha is associated, so that it copies it with the colours as
// stored.
void KeepAlphaStraight(TIFF* tif) {
  uint16_t count = 0;
  uint16_t* kinds = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0) return;
  std::vector<uint16_t> associated(kinds, kinds + count);
  for (uint16_t& kind : associated)
    if (kind == EXTRASAMPLE_UNASSALPHA) kind = EXTRASAMPLE_ASSOCALPHA;
  TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, count, associated.data());
}

// The kind of the file's first extra sample as libtiff reads it (one libtiff adds to a file without the tag
// is unspecified), -1 for none.
int FirstExtraSample(TIFF* tif) {
  uint16_t count = 0;
  uint16_t* kinds = nullptr;
  return TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 ? kinds[0] : -1;
}

// Reads the picture's stored rows with libtiff's RGBA reader (`tagged`: the file has an ExtraSamples tag);
// false when it cannot read the file. `decoded` receives the pixels decoded.
bool ReadWithRgbaReader(TIFF* tif, bool tagged, const TiffSource& source, std::vector<uint8_t>* rgba,
                        uint64_t* decoded) {
  TiffRgbaReader reader;
  char message[1024];
  // libtiff's reader takes a first extra sample of unspecified data as alpha; the file's tag says it is none.
  const bool opaque = tagged && FirstExtraSample(tif) == EXTRASAMPLE_UNSPECIFIED;
  KeepAlphaStraight(tif);
  reader.begun = TIFFRGBAImageOK(tif, message) && TIFFRGBAImageBegin(&reader.image, tif, 1, message);
  if (!reader.begun || !DecodableSize(reader.image.width, reader.image.height)) return false;
  *decoded = ReadRgbaUnits(tif, reader.image, opaque, {source.size, *source.reports}, rgba);
  return true;
}

// Reads a layout converted here: tile by tile, or strips scanline by scanline, each plane of a file of
// separate planes through a handle of its own (so that each reads its strips in order). Returns the pixels
// decoded.
uint64_t ReadSamples(TIFF* tif, const ScanlineTiff& layout, const TiffSource& source, uint32_t w, uint32_t h,
                     std::vector<uint8_t>* rgba) {
  const TiffReading reading{source.size, *source.reports};
  if (TIFFIsTiled(tif)) return ReadSampleTiles(tif, layout, reading, w, h, rgba);
  std::deque<TiffSource> sources;
  std::vector<TiffHandle> handles;
  std::vector<TIFF*> planes = {tif};
  for (uint16_t p = 1; layout.separate && p < layout.samples; ++p) {
    sources.push_back(TiffSource{source.data, source.size, 0, source.cutCount, false, source.reports});
    handles.push_back(OpenTiff(&sources.back()));
    if (!handles.back()) return 0;
    planes.push_back(handles.back().get());
  }
  return ReadScanlineStrips(planes, layout, reading, w, h, rgba) * w;
}

}  // namespace

// The rows are read in the order the file stores them and put in their place at the end, so that a file
// cut short ends where its data ends whichever way up it is stored. A strip or tile that cannot be read, or
// whose decode libtiff reports a warning or error on, is damage inside the picture: its pixels from the
// damage on stay transparent, and the picture is shown when at least half of its rows (counted in pixels,
// for tiles) decoded. The layouts converted here are read at the file's depth: strips scanline by scanline,
// keeping the rows of a strip before its damage, tiles whole or not at all. Every other layout goes through
// libtiff's RGBA reader from the file as a map, strips keeping the rows decoded before their damage, tiles
// whole or not at all (libtiff's JPEG codec would fill a cut one and report success).
bool DecodeTiff(const uint8_t* data, size_t size, DecodedImage* out) {
  QuietGlobalHandlers();
  TiffReports reports;
  TiffSource source{data, size, 0, CutStrileByteCount(data, size), false, &reports};
  TiffHandle tif = OpenTiff(&source);
  uint32_t w = 0, h = 0;
  if (!tif || !TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) ||
      !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h) || !DecodableSize(w, h) ||
      ColourMapLost(tif.get(), data, size))
    return false;
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
  uint64_t decoded = 0;
  ScanlineTiff layout;
  const bool tagged = TiffDirectory(data, size).Find(TIFFTAG_EXTRASAMPLES).tag != 0;
  if (IsScanlineTiff(tif.get(), tagged, &layout)) {
    decoded = ReadSamples(tif.get(), layout, source, w, h, &out->rgba);
  } else {
    const bool associated = FirstExtraSample(tif.get()) == EXTRASAMPLE_ASSOCALPHA;
    tif.reset();
    source = TiffSource{data, size, 0, {}, true, &reports};
    if (!(tif = OpenTiff(&source)) || !ReadWithRgbaReader(tif.get(), tagged, source, &out->rgba, &decoded))
      return false;
    if (associated) MakeAlphaStraight(&out->rgba);
  }
  if (!EnoughRowsToShow(int64_t(decoded), int64_t(w) * h)) return false;
  out->rgba.resize(size_t(w) * h * 4);
  OrientPicture(orientation, &out->rgba, &w, &h);
  out->width = int(w);
  out->height = int(h);
  return true;
}

}  // namespace platform::graphics
